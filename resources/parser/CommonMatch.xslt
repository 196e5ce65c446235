<?xml version="1.0"?>
<xslt:stylesheet id="CommonMatch.xslt" version="1.0" xmlns:xslt="http://www.w3.org/1999/XSL/Transform">
<!-- Shared templates of the parse-tree stylesheets: copying, and flattening of nested lists. -->

<!-- Attributes and comments are copied. -->
<xslt:template match="@*|comment()">
  <xslt:copy/>
</xslt:template>

<!-- The element with its attributes, then its children processed. -->
<xslt:template name="copy_element">
  <xslt:copy>
    <xslt:apply-templates select="@*"/>
    <xslt:apply-templates select="node()"/>
  </xslt:copy>
</xslt:template>

<!-- An element named as its parent is not output itself: a chain of nested same-name
     elements becomes one level. Three expression lists keep their nesting. -->
<xslt:template match="*[name() = name(..) and not(self::expression or self::CONCAT_item_list or self::accumulate_expression)]">
  <xslt:apply-templates select="node()"/>
</xslt:template>

<!-- An empty space element where the main rule does not reach it is dropped. -->
<xslt:template match="T__SPACE[not(text())]" priority="5"/>

</xslt:stylesheet>

<?xml version="1.0"?>
<xslt:stylesheet id="Common.xslt" version="1.0" xmlns:xslt="http://www.w3.org/1999/XSL/Transform">
  <!-- Shared by the program's stylesheets: the run's options document (with the project's
       DatabaseInfo) and small text templates. -->
  <xslt:param name="Options" select="/.."/>

  <!-- The texts of the element's token children joined by one blank. -->
  <xslt:template name="join-tokens">
    <xslt:param name="node"/>
    <xslt:for-each select="$node/*[normalize-space(text()) != '']">
      <xslt:if test="position() &gt; 1">
        <xslt:text> </xslt:text>
      </xslt:if>
      <xslt:value-of select="normalize-space(text())"/>
    </xslt:for-each>
  </xslt:template>

  <!-- Every attribute of the node as a tab, its name, ": " and its value. -->
  <xslt:template name="attribute-list">
    <xslt:param name="node"/>
    <xslt:for-each select="$node/@*">
      <xslt:text>&#9;</xslt:text>
      <xslt:value-of select="name()"/>
      <xslt:text>: </xslt:text>
      <xslt:value-of select="."/>
    </xslt:for-each>
  </xslt:template>
</xslt:stylesheet>

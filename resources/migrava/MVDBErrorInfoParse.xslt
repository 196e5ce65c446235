<?xml version="1.0"?>
<xslt:stylesheet id="MVDBErrorInfoParse.xslt" version="1.0" xmlns:xslt="http://www.w3.org/1999/XSL/Transform">
  <!-- The errors of an error list, one line each: "error:", then its attributes and its text. -->
  <xslt:template name="error-lines">
    <xslt:param name="errors"/>
    <xslt:for-each select="$errors//ErrorInfo">
      <xslt:text>error:</xslt:text>
      <xslt:for-each select="@*">
        <xslt:text> </xslt:text>
        <xslt:value-of select="name()"/>
        <xslt:text>: </xslt:text>
        <xslt:value-of select="."/>
      </xslt:for-each>
      <xslt:for-each select="*">
        <xslt:text> </xslt:text>
        <xslt:value-of select="name()"/>
        <xslt:text>: </xslt:text>
        <xslt:value-of select="normalize-space(.)"/>
      </xslt:for-each>
      <xslt:if test="normalize-space(text()) != ''">
        <xslt:text> </xslt:text>
        <xslt:value-of select="normalize-space(text())"/>
      </xslt:if>
      <xslt:text>&#10;</xslt:text>
    </xslt:for-each>
  </xslt:template>
</xslt:stylesheet>

<?xml version="1.0"?>
<xslt:stylesheet id="PreviewConvertingLoad.xslt" version="1.0" xmlns:xslt="http://www.w3.org/1999/XSL/Transform" xmlns:dbinfo="urn:DatabaseInfo" extension-element-prefixes="dbinfo">
  <!-- The viewers show the body of the active object: its text to convert, or the notice of an
       encrypted body (not converted). -->
  <xslt:import href="Common.xslt"/>
  <xslt:output method="text"/>
  <xslt:template match="/">
    <xslt:for-each select="(//DatabaseInfo/*/*[@active = 'true'])[1]">
      <xslt:variable name="body" select="(.//Body)[1]"/>
      <xslt:variable name="holder" select="name(($body/.. | self::*[not($body)])[last()])"/>
      <xslt:choose>
        <xslt:when test="$body/@encrypted = 'Yes'">
          <xslt:if test="dbinfo:Preview($holder, 'Function body is not available (encrypted).', false())"/>
        </xslt:when>
        <xslt:otherwise>
          <xslt:if test="dbinfo:Preview($holder, string($body), true())"/>
        </xslt:otherwise>
      </xslt:choose>
    </xslt:for-each>
  </xslt:template>
</xslt:stylesheet>

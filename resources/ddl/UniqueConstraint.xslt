<?xml version="1.0"?>
<xslt:stylesheet id="UniqueConstraint.xslt" xmlns:xslt="http://www.w3.org/1999/XSL/Transform" version="1.0" xmlns:dbinfo="urn:DatabaseInfo">
  <!-- ALTER TABLE ... ADD CONSTRAINT name UNIQUE (columns). -->
  <xslt:template match="UniqueConstraint">
    <xslt:variable name="dialect"><xslt:call-template name="dialect"/></xslt:variable>
    <xslt:text>ALTER TABLE </xslt:text>
    <xslt:call-template name="part-table"><xslt:with-param name="dialect" select="$dialect"/></xslt:call-template>
    <xslt:text> ADD </xslt:text>
    <xslt:if test="string(@name) != ''">
      <xslt:text>CONSTRAINT </xslt:text>
      <xslt:call-template name="quote">
        <xslt:with-param name="name" select="string(@name)"/>
        <xslt:with-param name="dialect" select="$dialect"/>
      </xslt:call-template>
      <xslt:text> </xslt:text>
    </xslt:if>
    <xslt:text>UNIQUE </xslt:text>
    <xslt:call-template name="name-list">
      <xslt:with-param name="names" select="REFERENCE/@column"/>
      <xslt:with-param name="dialect" select="$dialect"/>
    </xslt:call-template>
    <xslt:text>;&#10;</xslt:text>
  </xslt:template>
</xslt:stylesheet>

<?xml version="1.0"?>
<xslt:stylesheet id="CheckConstraint.xslt" xmlns:xslt="http://www.w3.org/1999/XSL/Transform" version="1.0" xmlns:dbinfo="urn:DatabaseInfo">
  <!-- ALTER TABLE ... ADD CONSTRAINT name CHECK (clause). -->
  <xslt:template match="CheckConstraint">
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
    <xslt:value-of select="concat('CHECK (', @clause, ');&#10;')"/>
  </xslt:template>
</xslt:stylesheet>

<?xml version="1.0"?>
<xslt:stylesheet id="SQLScript.xslt" xmlns:xslt="http://www.w3.org/1999/XSL/Transform" version="1.0" xmlns:dbinfo="urn:DatabaseInfo">
  <xslt:import href="Common.xslt"/>
  <xslt:import href="Table.xslt"/>
  <xslt:output method="text"/>
  <xslt:param name="SCHEMA"/>
  <xslt:param name="OBJECT"/>
  <xslt:param name="ComparisonSource" select="false()"/>
  <xslt:template match="/">
    <xslt:apply-templates select="//Table"/>
  </xslt:template>
</xslt:stylesheet>

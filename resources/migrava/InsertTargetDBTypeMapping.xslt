<?xml version="1.0"?>
<xslt:stylesheet id="InsertTargetDBTypeMapping.xslt" version="1.0" xmlns:xslt="http://www.w3.org/1999/XSL/Transform" xmlns:dbinfo="urn:DatabaseInfo" extension-element-prefixes="dbinfo">
  <xslt:import href="TypeMapping.xslt"/>
  <xslt:include href="CommonMatch.xslt"/>
  <xslt:output method="xml" omit-xml-declaration="yes"/>
  <!-- Each source DataType gains a ResolvedDataTypes element: the target types the source type
       maps to for the session's target. -->

  <xslt:template match="/">
    <xslt:apply-templates select="*"/>
  </xslt:template>

  <xslt:template match="DatabaseInfo|DataTypes">
    <xslt:call-template name="copy_element"/>
  </xslt:template>

  <xslt:template match="DataTypes/DataType">
    <xslt:copy>
      <xslt:apply-templates select="@*"/>
      <ResolvedDataTypes>
        <xslt:value-of disable-output-escaping="yes" select="dbinfo:GetDBMSToDBMSDataTypeMappingRange(0, 0, 0, 0, string(@name), string(@type), number(concat('0', @length)), number(concat('0', @precision)), number(concat('0', @maxScale)))"/>
      </ResolvedDataTypes>
    </xslt:copy>
  </xslt:template>
</xslt:stylesheet>

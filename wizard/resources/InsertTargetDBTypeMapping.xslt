<?xml version="1.0"?>
<xslt:stylesheet id="InsertTargetDBTypeMapping.xslt" version="1.0" xmlns:xslt="http://www.w3.org/1999/XSL/Transform" xmlns:dbinfo="urn:DatabaseInfo" extension-element-prefixes="dbinfo">
  <!-- The project with the wizard's target: every DataTypes list is followed by one
       ResolvedDataTypes holding, type by type, the target types the source type maps to; the
       ResolvedDataTypes the project held before are dropped. -->
  <xslt:import href="TypeMapping.xslt"/>
  <xslt:include href="CommonMatch.xslt"/>
  <xslt:output method="xml" omit-xml-declaration="yes"/>

  <xslt:template match="*">
    <xslt:call-template name="copy_element"/>
  </xslt:template>

  <xslt:template match="ResolvedDataTypes"/>

  <xslt:template match="DatabaseInfo/DataTypes">
    <xslt:call-template name="copy_element"/>
    <xslt:variable name="info" select=".."/>
    <ResolvedDataTypes>
      <xslt:for-each select="DataType">
        <xslt:value-of disable-output-escaping="yes" select="dbinfo:GetDBMSToDBMSDataTypeMappingRange(number($info/@DbmsType), -1, number($info/@MajorDbmsVersion), number($info/@MinorDbmsVersion), string(@name), string(@type), number(concat('0', @length)), number(concat('0', @precision)), number(concat('0', @maxScale)))"/>
      </xslt:for-each>
    </ResolvedDataTypes>
  </xslt:template>
</xslt:stylesheet>

<?xml version="1.0"?>
<xslt:stylesheet id="GetTableColumnType.xslt" version="1.0" xmlns:xslt="http://www.w3.org/1999/XSL/Transform" xmlns:dbinfo="urn:DatabaseInfo" extension-element-prefixes="dbinfo">
  <xslt:import href="TypeMapping.xslt"/>
  <xslt:output method="xml" omit-xml-declaration="yes"/>
  <!-- A column's target type: the user's DataType of the column in the project, else the mapping
       of its source type (the input's data_type element). -->
  <xslt:param name="schemaNameIn" select="''"/>
  <xslt:param name="tableNameIn" select="''"/>
  <xslt:param name="columnNameIn" select="''"/>

  <xslt:template match="/">
    <xslt:apply-templates select="//data_type[1]"/>
  </xslt:template>

  <xslt:template match="data_type">
    <xslt:variable name="schema" select="dbinfo:NormalizeIdentifier($schemaNameIn)"/>
    <xslt:variable name="table" select="dbinfo:NormalizeIdentifier($tableNameIn)"/>
    <xslt:variable name="column" select="dbinfo:NormalizeIdentifier($columnNameIn)"/>
    <xslt:variable name="user" select="string($Options//DatabaseInfo//Table[@schema = $schema and @name = $table]/Columns/Column[@name = $column]/DataType/@target)"/>
    <target_data_type>
      <xslt:choose>
        <xslt:when test="$user != ''">
          <xslt:value-of select="$user"/>
        </xslt:when>
        <xslt:otherwise>
          <xslt:call-template name="GetTargetColumnType">
            <xslt:with-param name="data_type" select="."/>
          </xslt:call-template>
        </xslt:otherwise>
      </xslt:choose>
    </target_data_type>
  </xslt:template>
</xslt:stylesheet>

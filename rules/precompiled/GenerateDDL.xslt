<?xml version="1.0"?>
<xslt:stylesheet id="GenerateDDL.xslt" version="1.0" xmlns:xslt="http://www.w3.org/1999/XSL/Transform" xmlns:dbinfo="urn:DatabaseInfo" exclude-result-prefixes="dbinfo">
  <!-- The column filter of table DDL. A column is left out when the dependency run marked it
       excluded (its parameter "Exclude" is "1") or when the project's Columns/Column of its table
       says export="No". Other export values keep the column. -->

  <!-- "1" when the column stays in the table's DDL, else empty. project: the project's Table
       elements (a DatabaseInfo project's SelectedObjects), may be empty. -->
  <xslt:template name="ddl-column-kept">
    <xslt:param name="schema"/>
    <xslt:param name="table"/>
    <xslt:param name="column"/>
    <xslt:param name="project"/>
    <xslt:variable name="marked">
      <xslt:if test="function-available('dbinfo:GetColumnParamValue')">
        <xslt:value-of select="dbinfo:GetColumnParamValue(string($schema), string($table), string($column), 'Exclude')"/>
      </xslt:if>
    </xslt:variable>
    <xslt:variable name="tables" select="$project[@name = $table and (string(@schema) = '' or string($schema) = '' or @schema = $schema)]"/>
    <xslt:if test="$marked != '1' and not($tables/Columns/Column[@name = $column][@export = 'No'])">1</xslt:if>
  </xslt:template>

  <!-- Run on a project of its own: each table with the columns its DDL keeps, one table a line. -->
  <xslt:template match="/" priority="-1">
    <xslt:variable name="tables" select="//SelectedObjects//Table"/>
    <xslt:for-each select="$tables">
      <xslt:variable name="table" select="."/>
      <xslt:value-of select="@name"/>
      <xslt:text>:</xslt:text>
      <xslt:for-each select="Columns/Column">
        <xslt:variable name="kept">
          <xslt:call-template name="ddl-column-kept">
            <xslt:with-param name="schema" select="string($table/@schema)"/>
            <xslt:with-param name="table" select="string($table/@name)"/>
            <xslt:with-param name="column" select="string(@name)"/>
            <xslt:with-param name="project" select="$tables"/>
          </xslt:call-template>
        </xslt:variable>
        <xslt:if test="$kept = '1'">
          <xslt:text> </xslt:text>
          <xslt:value-of select="@name"/>
        </xslt:if>
      </xslt:for-each>
      <xslt:text>&#10;</xslt:text>
    </xslt:for-each>
  </xslt:template>
</xslt:stylesheet>

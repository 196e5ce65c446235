<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns:db="urn:DatabaseInfo" exclude-result-prefixes="db">
  <xsl:output method="text"/>
  <xsl:param name="object"/>
  <xsl:param name="tr_schema"/>
  <xsl:param name="tr_object"/>
  <!-- Passed by the table info; asked of the database-info context otherwise (a plain XSLT
       processor has none). -->
  <xsl:param name="source">
    <xsl:if test="function-available('db:GetSourceDatabase')"><xsl:value-of select="db:GetSourceDatabase()"/></xsl:if>
  </xsl:param>
  <!-- One Index per index name and qualifier, with one ON child per column row. -->
  <xsl:template match="/">
    <xsl:for-each select="//Row[@index_name != '']">
      <xsl:variable name="row" select="."/>
      <xsl:variable name="earlier" select="preceding-sibling::Row[@index_name = $row/@index_name]"/>
      <xsl:if test="not($earlier[@index_qualifier = $row/@index_qualifier or (not(@index_qualifier) and not($row/@index_qualifier))])">
        <xsl:variable name="id" select="db:CreateScriptObject('Index')"/>
        <xsl:value-of select="db:AddScriptToTable($object, $id)"/>
        <xsl:choose>
          <xsl:when test="$source = 'INFORMIX' and contains('0123456789', substring(@index_name, 1, 1))">
            <xsl:value-of select="db:AddAtribute($id, 'name', concat('idx_', @index_name))"/>
          </xsl:when>
          <xsl:when test="($source = 'DB2' or $source = 'SAPHANA' or $source = 'HiRDB') and count($earlier) &gt; 0">
            <xsl:value-of select="db:AddAtribute($id, 'name', concat(@index_name, count($earlier)))"/>
          </xsl:when>
          <xsl:otherwise><xsl:value-of select="db:AddAtribute($id, 'name', string(@index_name))"/></xsl:otherwise>
        </xsl:choose>
        <xsl:value-of select="db:AddAtribute($id, 'unique', substring('noyes', 1 + 2 * number(@non_unique = '0'), 2 + number(@non_unique = '0')))"/>
        <xsl:value-of select="db:AddAtribute($id, 'schema', $tr_schema)"/>
        <xsl:value-of select="db:AddAtribute($id, 'object', $tr_object)"/>
        <xsl:value-of select="db:AddAtribute($id, 'clustered', substring('NONCLUSTERED', 1 + 3 * number(@is_clustered = '1')))"/>
        <xsl:value-of select="db:AddAtribute($id, 'index_type', string(@filter_condition))"/>
        <!-- The access method where the reader names it (btree, hash, gist, fulltext, spatial...). -->
        <xsl:if test="string(@index_method) != ''">
          <xsl:value-of select="db:AddAtribute($id, 'method', translate(@index_method, 'ABCDEFGHIJKLMNOPQRSTUVWXYZ', 'abcdefghijklmnopqrstuvwxyz'))"/>
        </xsl:if>
        <xsl:if test="$source = 'MSSQL' and @cardinality = '1'">
          <xsl:value-of select="db:AddAtribute($id, 'IsXml', '1')"/>
          <xsl:if test="db:MakeUpper(string(@pages)) = 'PRIMARY'">
            <xsl:value-of select="db:AddAtribute($id, 'XmlSecPri', 'primary')"/>
          </xsl:if>
        </xsl:if>
        <xsl:if test="@is_nested = '1'">
          <xsl:value-of select="db:AddAtribute($id, 'IsNested', '1')"/>
        </xsl:if>
        <xsl:for-each select="../Row[@index_name = $row/@index_name and string(@index_qualifier) = string($row/@index_qualifier) and @column_name != '']">
          <xsl:variable name="on" select="db:CreateScriptObject('ON')"/>
          <xsl:choose>
            <xsl:when test="($source = 'ORA' or $source = 'POSTGRESQL' or $source = 'GREENPLUM' or $source = 'ENTERPRISEDB_PPSS' or $source = 'ENTERPRISEDB_PPAS') and @cardinality != ''">
              <xsl:value-of select="db:AddAtribute($on, 'name', string(@cardinality))"/>
              <xsl:value-of select="db:AddAtribute($on, 'expr', 'yes')"/>
            </xsl:when>
            <xsl:otherwise>
              <xsl:value-of select="db:AddAtribute($on, 'name', string(@column_name))"/>
              <xsl:if test="$source = 'SYBASE_ASE'">
                <xsl:value-of select="db:AddAtribute($on, 'expr', substring('noyes', 1 + 2 * number(@pages = '1'), 2 + number(@pages = '1')))"/>
              </xsl:if>
            </xsl:otherwise>
          </xsl:choose>
          <xsl:if test="@asc_or_desc = 'A'"><xsl:value-of select="db:AddAtribute($on, 'order', 'ASC')"/></xsl:if>
          <xsl:if test="@asc_or_desc = 'D'"><xsl:value-of select="db:AddAtribute($on, 'order', 'DESC')"/></xsl:if>
          <!-- A column prefix's length, operator class and NULLS order, INCLUDE columns and a collation. -->
          <xsl:if test="string(@sub_part) != ''"><xsl:value-of select="db:AddAtribute($on, 'prefix', string(@sub_part))"/></xsl:if>
          <xsl:if test="string(@operator_class) != ''"><xsl:value-of select="db:AddAtribute($on, 'opclass', string(@operator_class))"/></xsl:if>
          <xsl:if test="string(@nulls_order) != ''"><xsl:value-of select="db:AddAtribute($on, 'nulls', string(@nulls_order))"/></xsl:if>
          <xsl:if test="@included = 'yes'"><xsl:value-of select="db:AddAtribute($on, 'include', 'yes')"/></xsl:if>
          <xsl:if test="string(@index_collation) != ''"><xsl:value-of select="db:AddAtribute($on, 'collation', string(@index_collation))"/></xsl:if>
          <xsl:value-of select="db:AddChildObject($id, $on)"/>
        </xsl:for-each>
      </xsl:if>
    </xsl:for-each>
  </xsl:template>
</xsl:stylesheet>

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
  <xsl:template match="/">
    <xsl:call-template name="bindings"/>
  </xsl:template>
  <!-- One DefaultBinding per constraint and column; the Default itself once per session. -->
  <xsl:template name="bindings">
    <xsl:for-each select="//Row">
      <xsl:variable name="row" select="."/>
      <xsl:variable name="key" select="concat(@constraint_schema, '.', @constraint_name, '.', @column)"/>
      <xsl:if test="not(preceding-sibling::Row[concat(@constraint_schema, '.', @constraint_name, '.', @column) = $key])">
        <xsl:variable name="id" select="db:CreateScriptObject('DefaultBinding')"/>
        <xsl:value-of select="db:AddScriptToTable($object, $id)"/>
        <xsl:value-of select="db:AddAtribute($id, 'column', string(@column))"/>
        <xsl:value-of select="db:AddAtribute($id, 'constraint_schema', string(@constraint_schema))"/>
        <xsl:value-of select="db:AddAtribute($id, 'constraint_name', string(@constraint_name))"/>
        <xsl:value-of select="db:AddAtribute($id, 'schema', $tr_schema)"/>
        <xsl:value-of select="db:AddAtribute($id, 'object', $tr_object)"/>
        <xsl:value-of select="db:AddAtribute($id, 'is_udtdefault', string(@is_udtdefault))"/>
        <xsl:value-of select="db:SetOption($id, 'NeedCreateDDL', '1')"/>
        <xsl:if test="db:GetObjectFromCache('Default', string(@constraint_schema), string(@constraint_name)) = '-1'">
          <xsl:variable name="item" select="db:CreateScriptObject('Default')"/>
          <xsl:variable name="clause">
            <xsl:for-each select="../Row[concat(@constraint_schema, '.', @constraint_name, '.', @column) = $key and @default_clause != '']"><xsl:value-of select="@default_clause"/></xsl:for-each>
          </xsl:variable>
          <xsl:value-of select="db:AddAtribute($item, 'schema', string(@constraint_schema))"/>
          <xsl:value-of select="db:AddAtribute($item, 'object', string(@constraint_name))"/>
          <xsl:value-of select="db:AddAtribute($item, 'clause', string($clause))"/>
          <xsl:value-of select="db:AddAtribute($item, 'constraint_schema_name', $tr_schema)"/>
          <xsl:value-of select="db:AddAtribute($item, 'constraint_table_name', $tr_object)"/>
          <xsl:value-of select="db:AddAtribute($item, 'is_udtdefault', string(@is_udtdefault))"/>
          <xsl:value-of select="db:SetOption($item, 'NeedCreateDDL', '1')"/>
          <xsl:value-of select="db:AddObjectsToCache($item)"/>
        </xsl:if>
      </xsl:if>
    </xsl:for-each>
  </xsl:template>
</xsl:stylesheet>

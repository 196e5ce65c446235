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
    <xsl:for-each select="//Row">
      <xsl:variable name="row" select="."/>
      <xsl:if test="not(preceding-sibling::Row[@constraint_name = $row/@constraint_name])">
        <xsl:variable name="id" select="db:CreateScriptObject('UniqueConstraint')"/>
        <xsl:value-of select="db:AddScriptToTable($object, $id)"/>
        <xsl:choose>
          <xsl:when test="$source = 'INTERBASE'"><xsl:value-of select="db:AddAtribute($id, 'name', normalize-space(@constraint_name))"/></xsl:when>
          <xsl:otherwise><xsl:value-of select="db:AddAtribute($id, 'name', string(@constraint_name))"/></xsl:otherwise>
        </xsl:choose>
        <xsl:value-of select="db:AddAtribute($id, 'schema', $tr_schema)"/>
        <xsl:value-of select="db:AddAtribute($id, 'object', $tr_object)"/>
        <xsl:if test="@is_nested = '1'"><xsl:value-of select="db:AddAtribute($id, 'IsNested', '1')"/></xsl:if>
        <xsl:if test="string(@deferrable) != ''"><xsl:value-of select="db:AddAtribute($id, 'deferrable', string(@deferrable))"/></xsl:if>
        <xsl:if test="@nulls_not_distinct = 'yes'"><xsl:value-of select="db:AddAtribute($id, 'nulls_not_distinct', 'yes')"/></xsl:if>
        <xsl:for-each select="../Row[@constraint_name = $row/@constraint_name and @column_name != '']">
          <xsl:variable name="ref" select="db:CreateScriptObject('REFERENCE')"/>
          <xsl:choose>
            <xsl:when test="$source = 'INTERBASE'"><xsl:value-of select="db:AddAtribute($ref, 'column', normalize-space(@column_name))"/></xsl:when>
            <xsl:otherwise><xsl:value-of select="db:AddAtribute($ref, 'column', string(@column_name))"/></xsl:otherwise>
          </xsl:choose>
          <xsl:value-of select="db:AddChildObject($id, $ref)"/>
        </xsl:for-each>
      </xsl:if>
    </xsl:for-each>
  </xsl:template>
</xsl:stylesheet>

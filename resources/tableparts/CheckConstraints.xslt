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
      <xsl:if test="$source = 'TERADATA' or not(preceding-sibling::Row[@constraint_name = $row/@constraint_name])">
        <xsl:variable name="id" select="db:CreateScriptObject('CheckConstraint')"/>
        <xsl:value-of select="db:AddScriptToTable($object, $id)"/>
        <xsl:variable name="clause">
          <xsl:choose>
            <xsl:when test="$source = 'INTERBASE' or $source = 'TERADATA'"><xsl:value-of select="@check_clause"/></xsl:when>
            <xsl:otherwise>
              <xsl:for-each select="../Row[@constraint_name = $row/@constraint_name]"><xsl:value-of select="@check_clause"/></xsl:for-each>
            </xsl:otherwise>
          </xsl:choose>
        </xsl:variable>
        <xsl:value-of select="db:AddAtribute($id, 'clause', string($clause))"/>
        <xsl:value-of select="db:AddAtribute($id, 'name', string(@constraint_name))"/>
        <xsl:value-of select="db:AddAtribute($id, 'column_name', string(@column_name))"/>
        <xsl:value-of select="db:AddAtribute($id, 'schema', $tr_schema)"/>
        <xsl:value-of select="db:AddAtribute($id, 'object', $tr_object)"/>
      </xsl:if>
    </xsl:for-each>
  </xsl:template>
</xsl:stylesheet>

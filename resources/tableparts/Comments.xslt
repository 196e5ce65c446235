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
      <xsl:variable name="id" select="db:CreateScriptObject('Comment')"/>
      <xsl:value-of select="db:AddScriptToTable($object, $id)"/>
      <xsl:value-of select="db:AddAtribute($id, 'column', string(@column))"/>
      <xsl:value-of select="db:AddAtribute($id, 'clause', db:replace(string(@comments), &quot;'&quot;, &quot;''&quot;))"/>
      <xsl:value-of select="db:AddAtribute($id, 'schema', $tr_schema)"/>
      <xsl:value-of select="db:AddAtribute($id, 'object', $tr_object)"/>
    </xsl:for-each>
  </xsl:template>
</xsl:stylesheet>

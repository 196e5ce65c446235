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
  <xsl:param name="table">
    <xsl:if test="function-available('db:NormalizeIdentifier')"><xsl:value-of select="db:NormalizeIdentifier($tr_object)"/></xsl:if>
  </xsl:param>
  <!-- The rules by their codes: a code is looked up as "|code=" (a code holding a delimiter names
       none). -->
  <xsl:variable name="rules" select="'|0=CASCADE|1=RESTRICT|2=SET NULL|3=NO ACTION|4=SET DEFAULT|'"/>
  <!-- One ForeignKey per key name and referenced table of this table, with its column pairs. -->
  <xsl:template match="/">
    <xsl:for-each select="//Row">
      <xsl:variable name="row" select="."/>
      <xsl:if test="db:NormalizeIdentifier(string(@fktable_name)) = $table and not(preceding-sibling::Row[@fk_name = $row/@fk_name and @pktable_name = $row/@pktable_name])">
        <xsl:variable name="id" select="db:CreateScriptObject('ForeignKey')"/>
        <xsl:value-of select="db:AddScriptToTable($object, $id)"/>
        <xsl:value-of select="db:AddAtribute($id, 'schema', $tr_schema)"/>
        <xsl:value-of select="db:AddAtribute($id, 'object', $tr_object)"/>
        <xsl:value-of select="db:AddAtribute($id, 'fk_name', string(@fk_name))"/>
        <xsl:value-of select="db:AddAtribute($id, 'pk_name', string(@pk_name))"/>
        <xsl:value-of select="db:AddAtribute($id, 'fk_schema', string(@fktable_schem))"/>
        <xsl:value-of select="db:AddAtribute($id, 'fk_table', string(@fktable_name))"/>
        <xsl:value-of select="db:AddAtribute($id, 'ref_schema', string(@pktable_schem))"/>
        <xsl:value-of select="db:AddAtribute($id, 'ref_table', string(@pktable_name))"/>
        <xsl:value-of select="db:AddAtribute($id, 'delete', substring-before(substring-after($rules, concat('|', translate(@delete_rule, '|=', '  '), '=')), '|'))"/>
        <xsl:value-of select="db:AddAtribute($id, 'update', substring-before(substring-after($rules, concat('|', translate(@update_rule, '|=', '  '), '=')), '|'))"/>
        <xsl:choose>
          <xsl:when test="@multi_pkcolumn_name != ''">
            <xsl:variable name="refs" select="db:RegExp2Nodeset(string(@multi_pkcolumn_name), '[A-Z][A-Z0-9_]*', 'i')/Items/Item"/>
            <xsl:for-each select="db:RegExp2Nodeset(string(@multi_fkcolumn_name), '[A-Z][A-Z0-9_]*', 'i')/Items/Item">
              <xsl:variable name="n" select="position()"/>
              <xsl:variable name="ref" select="db:CreateScriptObject('REFERENCE')"/>
              <xsl:value-of select="db:AddAtribute($ref, 'column', string(@res0))"/>
              <xsl:value-of select="db:AddAtribute($ref, 'ref_column', string($refs[$n]/@res0))"/>
              <xsl:value-of select="db:AddChildObject($id, $ref)"/>
            </xsl:for-each>
          </xsl:when>
          <xsl:otherwise>
            <xsl:for-each select="../Row[@fk_name = $row/@fk_name and @pktable_name = $row/@pktable_name and @fktable_name = $row/@fktable_name and string(@pktable_schem) = string($row/@pktable_schem) and string(@fktable_schem) = string($row/@fktable_schem) and @fkcolumn_name != '']">
              <xsl:variable name="ref" select="db:CreateScriptObject('REFERENCE')"/>
              <xsl:value-of select="db:AddAtribute($ref, 'column', string(@fkcolumn_name))"/>
              <xsl:value-of select="db:AddAtribute($ref, 'ref_column', string(@pkcolumn_name))"/>
              <xsl:value-of select="db:AddChildObject($id, $ref)"/>
            </xsl:for-each>
          </xsl:otherwise>
        </xsl:choose>
        <xsl:value-of select="db:AddAtribute($id, 'no_check_option', string(@no_check_option))"/>
        <xsl:value-of select="db:AddAtribute($id, 'enforced', string(@enforced))"/>
        <xsl:if test="@deferrability = '5' or @deferrability = '6'">
          <xsl:value-of select="db:AddAtribute($id, 'deferrability', string(@deferrability))"/>
        </xsl:if>
      </xsl:if>
    </xsl:for-each>
  </xsl:template>
</xsl:stylesheet>

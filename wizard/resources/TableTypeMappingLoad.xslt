<?xml version="1.0"?>
<xslt:stylesheet id="TableTypeMappingLoad.xslt" version="1.0" xmlns:xslt="http://www.w3.org/1999/XSL/Transform" xmlns:dbinfo="urn:DatabaseInfo" extension-element-prefixes="dbinfo">
  <!-- Fills the type mapping with the columns of the active table: the target (or computed)
       name, whether it is exported, its source type and its target (or computed) type. -->
  <xslt:output method="text"/>
  <xslt:template match="/">
    <xslt:variable name="db" select="(//DatabaseInfo)[1]"/>
    <xslt:for-each select="$db/Tables/Table[@active = 'true']">
      <xslt:variable name="table" select="dbinfo:GetDotName(string(@schema), string(@name))"/>
      <xslt:variable name="columns" select="Columns/Column"/>
      <xslt:if test="dbinfo:BeginMap()"/>
      <xslt:if test="dbinfo:SetCurrentParentName($table)"/>
      <xslt:variable name="names">
        <xslt:for-each select="$columns[position() &lt;= 49]">
          <xslt:value-of select="concat($table, '.', @name, ',')"/>
        </xslt:for-each>
      </xslt:variable>
      <xslt:if test="$columns and dbinfo:SetNormalizedList(string($names), 'Column')"/>
      <xslt:for-each select="$columns">
        <xslt:variable name="p" select="position()"/>
        <xslt:variable name="type" select="DataType"/>
        <xslt:choose>
          <xslt:when test="string(@target) != ''">
            <xslt:if test="dbinfo:InsertItem(string(@target), $p, 0)"/>
          </xslt:when>
          <xslt:otherwise>
            <xslt:if test="dbinfo:InsertItem(dbinfo:GetNormalizedName(concat($table, '.', @name), 'Column', true(), true()), $p, 0)"/>
          </xslt:otherwise>
        </xslt:choose>
        <xslt:if test="dbinfo:SetCheckBox($p, 0, dbinfo:IsSpecialType(string($type/@name)) or @export = 'No')"/>
        <xslt:variable name="source">
          <xslt:choose>
            <xslt:when test="string($type/@completeName) != ''"><xslt:value-of select="$type/@completeName"/></xslt:when>
            <xslt:otherwise><xslt:value-of select="$type/@name"/></xslt:otherwise>
          </xslt:choose>
        </xslt:variable>
        <xslt:if test="dbinfo:InsertItem(string($source), $p, 1)"/>
        <xslt:choose>
          <xslt:when test="string($type/@target) != ''">
            <xslt:if test="dbinfo:InsertItem(string($type/@target), $p, 2)"/>
          </xslt:when>
          <xslt:otherwise>
            <xslt:if test="dbinfo:InsertItem(string(dbinfo:GetDefDBMSToDBMS(number($db/@DbmsType), -1, number($db/@MajorDbmsVersion), number($db/@MinorDbmsVersion), string($type/@name), string($type/@type), number(concat('0', $type/@length)), number(concat('0', $type/@precision)), number(concat('0', $type/@minScale)), number(concat('0', $type/@maxScale)), false(), true())), $p, 2)"/>
          </xslt:otherwise>
        </xslt:choose>
      </xslt:for-each>
    </xslt:for-each>
  </xslt:template>
</xslt:stylesheet>

<?xml version="1.0"?>
<xslt:stylesheet id="TablesTypeMappingLoad.xslt" version="1.0" xmlns:xslt="http://www.w3.org/1999/XSL/Transform" xmlns:dbinfo="urn:DatabaseInfo" extension-element-prefixes="dbinfo">
  <!-- Fills the global type mapping with the resolved data types: each with its sizes, and its
       saved target or the computed one. -->
  <xslt:output method="text"/>
  <xslt:template match="/">
    <xslt:variable name="db" select="(//DatabaseInfo)[1]"/>
    <xslt:if test="dbinfo:BeginMap()"/>
    <xslt:for-each select="$db/ResolvedDataTypes/DataType">
      <xslt:variable name="p" select="position()"/>
      <xslt:variable name="shown">
        <xslt:call-template name="display-name"/>
      </xslt:variable>
      <xslt:if test="dbinfo:InsertItem(string($shown), $p, 0)"/>
      <xslt:choose>
        <xslt:when test="string(@target) != ''">
          <xslt:if test="dbinfo:InsertItem(string(@target), $p, 1)"/>
        </xslt:when>
        <xslt:otherwise>
          <xslt:variable name="computed">
            <xslt:call-template name="computed-target">
              <xslt:with-param name="db" select="$db"/>
            </xslt:call-template>
          </xslt:variable>
          <xslt:if test="dbinfo:InsertItem(string($computed), $p, 1)"/>
        </xslt:otherwise>
      </xslt:choose>
    </xslt:for-each>
  </xslt:template>
  <!-- The type's name with its length, or its precision and scale. -->
  <xslt:template name="display-name">
    <xslt:value-of select="@name"/>
    <xslt:choose>
      <xslt:when test="@length"><xslt:value-of select="concat('(', @length, ')')"/></xslt:when>
      <xslt:when test="@precision and @maxScale"><xslt:value-of select="concat('(', @precision, ',', @maxScale, ')')"/></xslt:when>
      <xslt:when test="@precision"><xslt:value-of select="concat('(', @precision, ')')"/></xslt:when>
    </xslt:choose>
  </xslt:template>

  <!-- The type's default target type for the wizard's target. -->
  <xslt:template name="computed-target">
    <xslt:param name="db"/>
    <xslt:value-of select="dbinfo:GetDefDBMSToDBMS(number($db/@DbmsType), -1, number($db/@MajorDbmsVersion), number($db/@MinorDbmsVersion), string(@name), string(@type), number(concat('0', @length)), number(concat('0', @precision)), number(concat('0', @minScale)), number(concat('0', @maxScale)), false(), true())"/>
  </xslt:template>
</xslt:stylesheet>

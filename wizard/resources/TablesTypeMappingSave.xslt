<?xml version="1.0"?>
<xslt:stylesheet id="TablesTypeMappingSave.xslt" version="1.0" xmlns:xslt="http://www.w3.org/1999/XSL/Transform" xmlns:dbinfo="urn:DatabaseInfo" extension-element-prefixes="dbinfo">
  <!-- The project with the global type mapping: a listed type gets the shown target when it
       differs from the computed one, and none when it is the computed one. -->
  <xslt:output method="xml" omit-xml-declaration="yes"/>
  <xslt:template match="@*|node()">
    <xslt:copy>
      <xslt:apply-templates select="@*|node()"/>
    </xslt:copy>
  </xslt:template>

  <xslt:template match="DatabaseInfo/ResolvedDataTypes/DataType">
    <xslt:variable name="shown" select="string(dbinfo:GetItem(count(preceding-sibling::DataType) + 1, 1))"/>
    <xslt:copy>
      <xslt:choose>
        <xslt:when test="$shown = ''">
          <xslt:apply-templates select="@*"/>
        </xslt:when>
        <xslt:otherwise>
          <xslt:variable name="computed">
            <xslt:call-template name="computed-target">
              <xslt:with-param name="db" select="ancestor::DatabaseInfo[1]"/>
            </xslt:call-template>
          </xslt:variable>
          <xslt:apply-templates select="@*[name() != 'target']"/>
          <xslt:if test="$shown != string($computed)">
            <xslt:attribute name="target"><xslt:value-of select="$shown"/></xslt:attribute>
          </xslt:if>
        </xslt:otherwise>
      </xslt:choose>
      <xslt:apply-templates select="node()"/>
    </xslt:copy>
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

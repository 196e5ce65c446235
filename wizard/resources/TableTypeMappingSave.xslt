<?xml version="1.0"?>
<xslt:stylesheet id="TableTypeMappingSave.xslt" version="1.0" xmlns:xslt="http://www.w3.org/1999/XSL/Transform" xmlns:dbinfo="urn:DatabaseInfo" extension-element-prefixes="dbinfo">
  <!-- The project with the type mapping of the active table: a listed column's changed name as
       its target, export "No" while its box is clear (a special type is left out anyway) and its
       data type's target from the third column. -->
  <xslt:output method="xml" omit-xml-declaration="yes"/>
  <xslt:template match="@*|node()">
    <xslt:copy>
      <xslt:apply-templates select="@*|node()"/>
    </xslt:copy>
  </xslt:template>

  <xslt:template match="DatabaseInfo/Tables/Table[@active = 'true']/Columns/Column">
    <xslt:variable name="p" select="count(preceding-sibling::Column) + 1"/>
    <xslt:variable name="shown" select="string(dbinfo:GetItem($p, 0))"/>
    <xslt:choose>
      <xslt:when test="$shown = ''">
        <xslt:copy-of select="."/>
      </xslt:when>
      <xslt:otherwise>
        <xslt:variable name="full" select="concat(dbinfo:GetDotName(string(../../@schema), string(../../@name)), '.', @name)"/>
        <xslt:variable name="excluded" select="dbinfo:IsNotExported($p) and not(dbinfo:IsSpecialType(string(DataType/@name)))"/>
        <xslt:variable name="checked" select="not(dbinfo:IsNotExported($p))"/>
        <xslt:variable name="typeTarget" select="string(dbinfo:GetItem($p, 2))"/>
        <xslt:copy>
          <xslt:apply-templates select="@*[name() != 'target' and (name() != 'export' or not($excluded or ($checked and . = 'No')))]"/>
          <xslt:if test="$shown != string(dbinfo:GetNormalizedName($full, 'Column', true(), true()))">
            <xslt:attribute name="target"><xslt:value-of select="$shown"/></xslt:attribute>
          </xslt:if>
          <xslt:if test="$excluded">
            <xslt:attribute name="export">No</xslt:attribute>
          </xslt:if>
          <xslt:for-each select="node()">
            <xslt:choose>
              <xslt:when test="self::DataType and $typeTarget != ''">
                <xslt:copy>
                  <xslt:apply-templates select="@*[name() != 'target']"/>
                  <xslt:attribute name="target"><xslt:value-of select="$typeTarget"/></xslt:attribute>
                  <xslt:apply-templates select="node()"/>
                </xslt:copy>
              </xslt:when>
              <xslt:otherwise>
                <xslt:apply-templates select="."/>
              </xslt:otherwise>
            </xslt:choose>
          </xslt:for-each>
        </xslt:copy>
      </xslt:otherwise>
    </xslt:choose>
  </xslt:template>
</xslt:stylesheet>

<?xml version="1.0"?>
<xslt:stylesheet id="ChooseCurExportObjectSave.xslt" version="1.0" xmlns:xslt="http://www.w3.org/1999/XSL/Transform" xmlns:dbinfo="urn:DatabaseInfo" extension-element-prefixes="dbinfo">
  <!-- The project with the element of the selected tree node marked active="true" (every other
       active mark dropped); the active object takes its detailed XML from the source unless it
       was merged and already holds more than its data settings. -->
  <xslt:import href="Common.xslt"/>
  <xslt:output method="xml" omit-xml-declaration="yes"/>
  <xslt:variable name="level" select="dbinfo:SetSelectedTreeLevel()"/>

  <xslt:template match="@*|node()">
    <xslt:copy>
      <xslt:apply-templates select="@*|node()"/>
    </xslt:copy>
  </xslt:template>

  <xslt:template match="@active"/>

  <xslt:template match="DatabaseInfo">
    <xslt:copy>
      <xslt:apply-templates select="@*"/>
      <xslt:if test="$level and dbinfo:IsActive('', 'DatabaseInfo', 0)">
        <xslt:attribute name="active">true</xslt:attribute>
      </xslt:if>
      <xslt:apply-templates select="node()"/>
    </xslt:copy>
  </xslt:template>

  <xslt:template match="DatabaseInfo/*[not(contains(name(), 'DataTypes'))]">
    <xslt:copy>
      <xslt:apply-templates select="@*"/>
      <xslt:if test="dbinfo:IsActive('DatabaseInfo', name(), 1)">
        <xslt:attribute name="active">true</xslt:attribute>
      </xslt:if>
      <xslt:apply-templates select="node()"/>
    </xslt:copy>
  </xslt:template>

  <xslt:template match="DatabaseInfo/*[not(contains(name(), 'DataTypes'))]/*[@selected = 'true']">
    <xslt:variable name="active" select="dbinfo:IsActive(name(..), dbinfo:GetDotName(string(@schema), string(@name)), 2)"/>
    <xslt:copy>
      <xslt:apply-templates select="@*"/>
      <xslt:choose>
        <xslt:when test="$active and (not(@merged) or not(*[not(self::TableData)]))">
          <xslt:attribute name="active">true</xslt:attribute>
          <xslt:variable name="expanded" select="dbinfo:Expand(name(..), string(@schema), string(@name), .)"/>
          <xslt:variable name="built" select="$expanded/*/*"/>
          <xslt:choose>
            <xslt:when test="count($built) = 1 and name($built) = name(current())">
              <xslt:copy-of select="TableData"/>
              <xslt:copy-of select="$built/node()[not(self::TableData)]"/>
            </xslt:when>
            <xslt:when test="$built">
              <xslt:copy-of select="TableData"/>
              <xslt:copy-of select="$built[not(self::TableData)]"/>
            </xslt:when>
            <xslt:otherwise>
              <xslt:apply-templates select="node()"/>
            </xslt:otherwise>
          </xslt:choose>
        </xslt:when>
        <xslt:otherwise>
          <xslt:if test="$active">
            <xslt:attribute name="active">true</xslt:attribute>
          </xslt:if>
          <xslt:apply-templates select="node()"/>
        </xslt:otherwise>
      </xslt:choose>
    </xslt:copy>
  </xslt:template>
</xslt:stylesheet>

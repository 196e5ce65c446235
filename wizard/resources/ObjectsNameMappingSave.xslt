<?xml version="1.0"?>
<xslt:stylesheet id="ObjectsNameMappingSave.xslt" version="1.0" xmlns:xslt="http://www.w3.org/1999/XSL/Transform" xmlns:dbinfo="urn:DatabaseInfo" extension-element-prefixes="dbinfo">
  <!-- The project with the name mapping's targets: a listed object (or column of the active
       table) gets the shown name as its target when it differs from the computed name, and
       none when it is the computed name; unlisted ones keep theirs. -->
  <xslt:output method="xml" omit-xml-declaration="yes"/>
  <xslt:template match="@*|node()">
    <xslt:copy>
      <xslt:apply-templates select="@*|node()"/>
    </xslt:copy>
  </xslt:template>

  <xslt:template name="with-target">
    <xslt:param name="shown"/>
    <xslt:param name="full"/>
    <xslt:param name="kind"/>
    <xslt:param name="column"/>
    <xslt:copy>
      <xslt:choose>
        <xslt:when test="$shown = ''">
          <xslt:apply-templates select="@*"/>
        </xslt:when>
        <xslt:otherwise>
          <xslt:apply-templates select="@*[name() != 'target']"/>
          <xslt:if test="$shown != string(dbinfo:GetNormalizedName($full, $kind, $column, true()))">
            <xslt:attribute name="target"><xslt:value-of select="$shown"/></xslt:attribute>
          </xslt:if>
        </xslt:otherwise>
      </xslt:choose>
      <xslt:apply-templates select="node()"/>
    </xslt:copy>
  </xslt:template>

  <xslt:template match="DatabaseInfo/*[@active = 'true']/*[@selected = 'true']">
    <xslt:call-template name="with-target">
      <xslt:with-param name="shown" select="string(dbinfo:GetItem(count(preceding-sibling::*[@selected = 'true']) + 1, 1))"/>
      <xslt:with-param name="full" select="string(dbinfo:GetDotName(string(@schema), string(@name)))"/>
      <xslt:with-param name="kind" select="name()"/>
      <xslt:with-param name="column" select="false()"/>
    </xslt:call-template>
  </xslt:template>

  <xslt:template match="DatabaseInfo/Tables/Table[@active = 'true']/Columns/Column">
    <xslt:call-template name="with-target">
      <xslt:with-param name="shown" select="string(dbinfo:GetItem(count(preceding-sibling::Column) + 1, 1))"/>
      <xslt:with-param name="full" select="concat(dbinfo:GetDotName(string(../../@schema), string(../../@name)), '.', @name)"/>
      <xslt:with-param name="kind" select="'Column'"/>
      <xslt:with-param name="column" select="true()"/>
    </xslt:call-template>
  </xslt:template>
</xslt:stylesheet>

<?xml version="1.0"?>
<xslt:stylesheet id="MapToIdentitySave.xslt" version="1.0" xmlns:xslt="http://www.w3.org/1999/XSL/Transform" xmlns:dbinfo="urn:DatabaseInfo" extension-element-prefixes="dbinfo">
  <!-- The project with the active sequence's table and column, each written when not empty. -->
  <xslt:output method="xml" omit-xml-declaration="yes"/>
  <xslt:template match="@*|node()">
    <xslt:copy>
      <xslt:apply-templates select="@*|node()"/>
    </xslt:copy>
  </xslt:template>

  <xslt:template match="DatabaseInfo/Sequences/Sequence[@active = 'true']">
    <xslt:variable name="table" select="string(dbinfo:GetItem(0))"/>
    <xslt:variable name="column" select="string(dbinfo:GetItem(1))"/>
    <xslt:copy>
      <xslt:apply-templates select="@*[not(name() = 'MapToIdentityTable' and $table != '') and not(name() = 'MapToIdentityColumn' and $column != '')]"/>
      <xslt:if test="$table != ''">
        <xslt:attribute name="MapToIdentityTable"><xslt:value-of select="$table"/></xslt:attribute>
      </xslt:if>
      <xslt:if test="$column != ''">
        <xslt:attribute name="MapToIdentityColumn"><xslt:value-of select="$column"/></xslt:attribute>
      </xslt:if>
      <xslt:apply-templates select="node()"/>
    </xslt:copy>
  </xslt:template>
</xslt:stylesheet>

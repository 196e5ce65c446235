<?xml version="1.0"?>
<xslt:stylesheet id="MapsToIdentitySave.xslt" version="1.0" xmlns:xslt="http://www.w3.org/1999/XSL/Transform" xmlns:dbinfo="urn:DatabaseInfo" extension-element-prefixes="dbinfo">
  <!-- The project with the identity maps: the rows are the selected sequences of the active
       folder, only those of the panel's schema when it has one; a table or column that is not
       empty is written. -->
  <xslt:output method="xml" omit-xml-declaration="yes"/>
  <xslt:variable name="schema" select="string(dbinfo:GetSchema())"/>
  <xslt:template match="@*|node()">
    <xslt:copy>
      <xslt:apply-templates select="@*|node()"/>
    </xslt:copy>
  </xslt:template>

  <xslt:template match="DatabaseInfo/Sequences[@active = 'true']/Sequence[@selected = 'true']">
    <xslt:choose>
      <xslt:when test="$schema = '' or @schema = $schema">
        <xslt:variable name="p" select="count(preceding-sibling::Sequence[@selected = 'true'][$schema = '' or @schema = $schema]) + 1"/>
        <xslt:variable name="table" select="string(dbinfo:GetItem($p, 1))"/>
        <xslt:variable name="column" select="string(dbinfo:GetItem($p, 2))"/>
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
      </xslt:when>
      <xslt:otherwise>
        <xslt:copy-of select="."/>
      </xslt:otherwise>
    </xslt:choose>
  </xslt:template>
</xslt:stylesheet>

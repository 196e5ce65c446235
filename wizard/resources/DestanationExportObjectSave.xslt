<?xml version="1.0"?>
<xslt:stylesheet id="DestanationExportObjectSave.xslt" version="1.0" xmlns:xslt="http://www.w3.org/1999/XSL/Transform" xmlns:dbinfo="urn:DatabaseInfo" extension-element-prefixes="dbinfo">
  <!-- The project unchanged; each kind's selected objects go to its option pair: "*.*" when every
       object of a kind with schemas is selected, else their dotted names joined with ",". -->
  <xslt:import href="Common.xslt"/>
  <xslt:output method="xml" omit-xml-declaration="yes"/>
  <xslt:template match="@*|node()">
    <xslt:copy>
      <xslt:apply-templates select="@*|node()"/>
    </xslt:copy>
  </xslt:template>
  <xslt:template match="DatabaseInfo/*[not(contains(name(), 'DataTypes'))]">
    <xslt:variable name="selected" select="*[@selected = 'true']"/>
    <xslt:choose>
      <xslt:when test="* and not(*[not(@selected)]) and $selected[string(@schema) != '']">
        <xslt:if test="dbinfo:SetDestinationObjects(name(), '*.*', count($selected))"/>
      </xslt:when>
      <xslt:otherwise>
        <xslt:variable name="names">
          <xslt:for-each select="$selected">
            <xslt:if test="position() &gt; 1">,</xslt:if>
            <xslt:value-of select="dbinfo:GetDotName(string(@schema), string(@name))"/>
          </xslt:for-each>
        </xslt:variable>
        <xslt:if test="dbinfo:SetDestinationObjects(name(), string($names), count($selected))"/>
      </xslt:otherwise>
    </xslt:choose>
    <xslt:copy>
      <xslt:apply-templates select="@*|node()"/>
    </xslt:copy>
  </xslt:template>
</xslt:stylesheet>

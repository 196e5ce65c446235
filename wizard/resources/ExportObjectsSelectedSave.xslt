<?xml version="1.0"?>
<xslt:stylesheet id="ExportObjectsSelectedSave.xslt" version="1.0" xmlns:xslt="http://www.w3.org/1999/XSL/Transform" xmlns:dbinfo="urn:DatabaseInfo" extension-element-prefixes="dbinfo">
  <!-- The project with each listed object's selected attribute as the objects list has it;
       objects the list does not show keep theirs. -->
  <xslt:import href="Common.xslt"/>
  <xslt:output method="xml" omit-xml-declaration="yes"/>
  <xslt:template match="@*|node()">
    <xslt:copy>
      <xslt:apply-templates select="@*|node()"/>
    </xslt:copy>
  </xslt:template>
  <xslt:template match="DatabaseInfo/*[not(contains(name(), 'DataTypes'))]">
    <xslt:variable name="folder" select="dbinfo:GetTargetObjectsRoot(name())"/>
    <xslt:copy>
      <xslt:apply-templates select="@*"/>
      <xslt:for-each select="node()">
        <xslt:choose>
          <xslt:when test="not(self::*)">
            <xslt:copy-of select="."/>
          </xslt:when>
          <xslt:otherwise>
            <xslt:variable name="answer" select="dbinfo:IsSelected($folder, count(preceding-sibling::*) + 1)"/>
            <xslt:choose>
              <xslt:when test="$answer = 'ignored'">
                <xslt:copy-of select="."/>
              </xslt:when>
              <xslt:otherwise>
                <xslt:copy>
                  <xslt:apply-templates select="@*[name() != 'selected']"/>
                  <xslt:if test="$answer = 'selected'">
                    <xslt:attribute name="selected">true</xslt:attribute>
                  </xslt:if>
                  <xslt:apply-templates select="node()"/>
                </xslt:copy>
              </xslt:otherwise>
            </xslt:choose>
          </xslt:otherwise>
        </xslt:choose>
      </xslt:for-each>
    </xslt:copy>
  </xslt:template>
</xslt:stylesheet>

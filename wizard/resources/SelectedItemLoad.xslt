<?xml version="1.0"?>
<xslt:stylesheet id="SelectedItemLoad.xslt" version="1.0" xmlns:xslt="http://www.w3.org/1999/XSL/Transform" xmlns:dbinfo="urn:DatabaseInfo" exclude-result-prefixes="dbinfo">
  <!-- The project merged with the selections saved in the project folder (MigravaXML): lists of
       objects and resolved data types are marked load="1"; for the same database an object saved
       as selected takes the saved attributes (and a table its saved columns) and is marked
       selected and merged, and a resolved data type takes what the saved ones that match it add. -->
  <xslt:import href="Common.xslt"/>
  <xslt:include href="CommonMatch.xslt"/>
  <xslt:output method="xml" omit-xml-declaration="yes"/>

  <!-- No saved project: an empty node set (false). -->
  <xslt:param name="MigravaXML" select="/.."/>
  <xslt:variable name="saved" select="$MigravaXML/DatabaseInfo"/>
  <xslt:variable name="same" select="boolean($saved and //DatabaseInfo[@DatabaseName = $saved/@DatabaseName and @DbmsType = $saved/@DbmsType and @DbmsName = $saved/@DbmsName and @DbmsVersion = $saved/@DbmsVersion and @MajorDbmsVersion = $saved/@MajorDbmsVersion and @MinorDbmsVersion = $saved/@MinorDbmsVersion])"/>

  <xslt:template match="*">
    <xslt:call-template name="copy_element"/>
  </xslt:template>

  <xslt:template match="*[*[@schema and @name]] | ResolvedDataTypes" priority="2">
    <xslt:copy>
      <xslt:apply-templates select="@*"/>
      <xslt:attribute name="load">1</xslt:attribute>
      <xslt:apply-templates select="node()"/>
    </xslt:copy>
  </xslt:template>

  <xslt:template match="*[@schema and @name][not(../@load)]" priority="1">
    <xslt:variable name="object" select="."/>
    <xslt:variable name="match" select="$saved/SelectedObjects//*[name() = name($object/..)]/*[@name = $object/@name and @schema = $object/@schema]"/>
    <xslt:choose>
      <xslt:when test="$same and $match">
        <xslt:copy>
          <xslt:apply-templates select="@*"/>
          <xslt:copy-of select="$match[1]/@*"/>
          <xslt:attribute name="selected">true</xslt:attribute>
          <xslt:attribute name="merged">true</xslt:attribute>
          <xslt:apply-templates select="node()[not($object/self::Table and self::Columns and $match[1]/Columns)]"/>
          <xslt:if test="self::Table">
            <xslt:copy-of select="$match[1]/Columns"/>
          </xslt:if>
        </xslt:copy>
      </xslt:when>
      <xslt:otherwise>
        <xslt:call-template name="copy_element"/>
      </xslt:otherwise>
    </xslt:choose>
  </xslt:template>

  <xslt:template match="ResolvedDataTypes/*[not(../@load)]" priority="1">
    <xslt:variable name="type" select="."/>
    <xslt:choose>
      <xslt:when test="$same">
        <xslt:copy>
          <xslt:apply-templates select="@*"/>
          <xslt:for-each select="$saved/SelectedObjects/ResolvedDataTypes/DataType">
            <xslt:variable name="candidate" select="."/>
            <xslt:variable name="hits">
              <xslt:for-each select="$type/@*">
                <xslt:variable name="a" select="."/>
                <xslt:if test="$candidate/@*[name() = name($a) and . = $a]">x</xslt:if>
              </xslt:for-each>
            </xslt:variable>
            <xslt:if test="string-length($hits) = count($type/@*)">
              <xslt:for-each select="@*">
                <xslt:if test="not($type/@*[name() = name(current())])">
                  <xslt:copy/>
                </xslt:if>
              </xslt:for-each>
            </xslt:if>
          </xslt:for-each>
          <xslt:apply-templates select="node()"/>
        </xslt:copy>
      </xslt:when>
      <xslt:otherwise>
        <xslt:call-template name="copy_element"/>
      </xslt:otherwise>
    </xslt:choose>
  </xslt:template>
</xslt:stylesheet>

<?xml version="1.0"?>
<xslt:stylesheet version="1.0" xmlns:xslt="http://www.w3.org/1999/XSL/Transform" xmlns:dbinfo="urn:DatabaseInfo" exclude-result-prefixes="dbinfo">
  <!-- Names marked in a script text (a document of text and qualified_sql_identifier elements
       directly under its root) become their target names; parse trees pass through unchanged. A
       name's "target" attribute is the name the user gave it (/OTN). -->
  <!-- MySQL's schemas are databases: its names are not qualified (the script runs in its database). -->
  <xslt:param name="tr_object"/>
  <xslt:variable name="qualify" select="dbinfo:GetDestDatabase() != 'MySQL'"/>

  <xslt:template match="@*|node()">
    <xslt:copy><xslt:apply-templates select="@*|node()"/></xslt:copy>
  </xslt:template>

  <xslt:template match="/SQL/qualified_sql_identifier[not(@translated)]">
    <xslt:variable name="parts" select="sql_identifier"/>
    <xslt:variable name="count" select="count($parts)"/>
    <xslt:variable name="last" select="$parts[last()]"/>
    <xslt:variable name="kind">
      <xslt:choose>
        <xslt:when test="string($last/@identifier_type) != ''"><xslt:value-of select="$last/@identifier_type"/></xslt:when>
        <xslt:otherwise>Table</xslt:otherwise>
      </xslt:choose>
    </xslt:variable>
    <xslt:choose>
      <xslt:when test="$count = 0">
        <!-- A plain name: the whole text is one name. -->
        <xslt:copy-of select="dbinfo:TranslateObjectName('Table', '', string(.), '', '', '', '', 0, 0)"/>
      </xslt:when>
      <xslt:when test="$kind = 'Column'">
        <!-- A column without its table is translated as a column of the object being converted. -->
        <xslt:variable name="table" select="concat(string($last/@table), substring($tr_object, 1, string-length($tr_object) * number(string($last/@table) = '')), substring('_', 1, number(string($last/@table) = '' and string($tr_object) = '')))"/>
        <xslt:variable name="translated" select="dbinfo:TranslateObjectName('Column', '', string($table), string($last), '', '', '', 0, 0)"/>
        <qualified_sql_identifier translated="yes">
          <xslt:copy-of select="$translated/descendant-or-self::qualified_sql_identifier/sql_identifier[last()]"/>
        </qualified_sql_identifier>
      </xslt:when>
      <xslt:when test="$count = 1">
        <xslt:copy-of select="dbinfo:TranslateObjectName(string($kind), '', string($parts[1]), '', string($last/@target), '', '', 0, 0)"/>
      </xslt:when>
      <xslt:when test="$count = 2">
        <xslt:copy-of select="dbinfo:TranslateObjectName(string($kind), string($parts[1]), string($parts[2]), '', string($last/@target), '', '', 0, number($qualify))"/>
      </xslt:when>
      <xslt:otherwise>
        <xslt:copy-of select="dbinfo:TranslateObjectName(string($kind), string($parts[1]), string($parts[2]), string($parts[3]), string($last/@target), '', '', 0, number($qualify))"/>
      </xslt:otherwise>
    </xslt:choose>
  </xslt:template>
</xslt:stylesheet>

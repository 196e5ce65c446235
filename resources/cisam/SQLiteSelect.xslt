<?xml version="1.0" encoding="UTF-8"?>
<!-- Writes a parse tree back as SQL text for the local SQLite copy of a C-ISAM database: a
     qualified table name (owner.table) becomes the one double-quoted identifier that names the
     copy; column references keep their qualifiers. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="text" encoding="UTF-8"/>

  <xsl:template match="qualified_sql_identifier[count(sql_identifier) &gt; 1][not(parent::column_reference)]">
    <xsl:text>"</xsl:text>
    <xsl:for-each select="sql_identifier">
      <xsl:if test="position() &gt; 1">
        <xsl:text>.</xsl:text>
      </xsl:if>
      <xsl:variable name="part" select="normalize-space(.)"/>
      <xsl:choose>
        <!-- A quoted part keeps its doubled quotes inside the one identifier. -->
        <xsl:when test="starts-with($part, '&quot;')">
          <xsl:value-of select="substring($part, 2, string-length($part) - 2)"/>
        </xsl:when>
        <xsl:otherwise>
          <xsl:value-of select="$part"/>
        </xsl:otherwise>
      </xsl:choose>
    </xsl:for-each>
    <xsl:text>"</xsl:text>
  </xsl:template>
</xsl:stylesheet>

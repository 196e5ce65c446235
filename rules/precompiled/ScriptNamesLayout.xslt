<?xml version="1.0"?>
<xslt:stylesheet version="1.0" xmlns:xslt="http://www.w3.org/1999/XSL/Transform" xmlns:dbinfo="urn:DatabaseInfo" exclude-result-prefixes="dbinfo">
  <!-- The translated names of a script text written out: each part delimited when the target
       needs it, the parts joined by dots. Parse trees pass through unchanged. -->
  <xslt:variable name="target" select="dbinfo:GetDestDatabase()"/>
  <xslt:variable name="open">
    <xslt:choose>
      <xslt:when test="$target = 'MySQL'">`</xslt:when>
      <xslt:when test="$target = 'MSSQL' or starts-with($target, 'SYBASE') or $target = 'ACCESS'">[</xslt:when>
      <xslt:otherwise>"</xslt:otherwise>
    </xslt:choose>
  </xslt:variable>
  <xslt:variable name="close">
    <xslt:choose>
      <xslt:when test="$open = '['">]</xslt:when>
      <xslt:otherwise><xslt:value-of select="$open"/></xslt:otherwise>
    </xslt:choose>
  </xslt:variable>
  <!-- A PostgreSQL name with a capital came delimited (unquoted it would be folded): to
       PostgreSQL it stays so. -->
  <xslt:variable name="source" select="dbinfo:GetSourceDatabase()"/>
  <xslt:variable name="pgToPg" select="($source = 'POSTGRESQL' or $source = 'GREENPLUM' or starts-with($source, 'ENTERPRISEDB')) and ($target = 'POSTGRESQL' or $target = 'GREENPLUM' or starts-with($target, 'ENTERPRISEDB'))"/>
  <xslt:variable name="plain" select="concat(substring('abcdefghijklmnopqrstuvwxyz0123456789_', 1, 37 * number($pgToPg)), substring('abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_', 1, 63 * number(not($pgToPg))))"/>

  <xslt:template match="@*|node()">
    <xslt:copy><xslt:apply-templates select="@*|node()"/></xslt:copy>
  </xslt:template>

  <xslt:template match="/SQL/qualified_sql_identifier">
    <xslt:for-each select="sql_identifier">
      <xslt:if test="position() != 1">.</xslt:if>
      <xslt:call-template name="delimited">
        <xslt:with-param name="name" select="string(.)"/>
      </xslt:call-template>
    </xslt:for-each>
    <xslt:if test="not(sql_identifier)"><xslt:value-of select="."/></xslt:if>
  </xslt:template>

  <!-- A name already delimited stays; one that is not a plain word is delimited, its closing
       delimiter doubled inside. The normaliser delimits the words a target reserves. -->
  <xslt:template name="delimited">
    <xslt:param name="name"/>
    <xslt:variable name="first" select="substring($name, 1, 1)"/>
    <xslt:choose>
      <xslt:when test="$name = '' or $first = $open or $first = '['">
        <xslt:value-of select="$name"/>
      </xslt:when>
      <!-- Delimited in another target's quotes (the catalogue quotes some targets' names with
           backquotes): delimited again in ours, a reserved word too. -->
      <xslt:when test="($first = '&quot;' or $first = '`') and string-length($name) &gt; 1 and substring($name, string-length($name)) = $first">
        <xslt:value-of select="$open"/>
        <xslt:call-template name="doubled">
          <xslt:with-param name="text"><xslt:call-template name="undoubled"><xslt:with-param name="text" select="substring($name, 2, string-length($name) - 2)"/><xslt:with-param name="quote" select="$first"/></xslt:call-template></xslt:with-param>
        </xslt:call-template>
        <xslt:value-of select="$close"/>
      </xslt:when>
      <!-- Backquotes change nothing but the words MySQL reserves: every MySQL name has them. -->
      <xslt:when test="$open != '`' and translate($name, $plain, '') = '' and translate($first, '0123456789', '') != ''">
        <xslt:value-of select="$name"/>
      </xslt:when>
      <xslt:otherwise>
        <xslt:value-of select="$open"/>
        <xslt:call-template name="doubled">
          <xslt:with-param name="text" select="$name"/>
        </xslt:call-template>
        <xslt:value-of select="$close"/>
      </xslt:otherwise>
    </xslt:choose>
  </xslt:template>

  <xslt:template name="undoubled">
    <xslt:param name="text"/>
    <xslt:param name="quote"/>
    <xslt:choose>
      <xslt:when test="contains($text, concat($quote, $quote))">
        <xslt:value-of select="concat(substring-before($text, concat($quote, $quote)), $quote)"/>
        <xslt:call-template name="undoubled">
          <xslt:with-param name="text" select="substring-after($text, concat($quote, $quote))"/>
          <xslt:with-param name="quote" select="$quote"/>
        </xslt:call-template>
      </xslt:when>
      <xslt:otherwise><xslt:value-of select="$text"/></xslt:otherwise>
    </xslt:choose>
  </xslt:template>

  <xslt:template name="doubled">
    <xslt:param name="text"/>
    <xslt:choose>
      <xslt:when test="contains($text, $close)">
        <xslt:value-of select="concat(substring-before($text, $close), $close, $close)"/>
        <xslt:call-template name="doubled">
          <xslt:with-param name="text" select="substring-after($text, $close)"/>
        </xslt:call-template>
      </xslt:when>
      <xslt:otherwise><xslt:value-of select="$text"/></xslt:otherwise>
    </xslt:choose>
  </xslt:template>
</xslt:stylesheet>

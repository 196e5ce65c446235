<?xml version="1.0"?>
<xslt:stylesheet id="Common.xslt" xmlns:xslt="http://www.w3.org/1999/XSL/Transform" version="1.0" xmlns:dbinfo="urn:DatabaseInfo">
  <!-- The dialect of the source: "pg", "mysql" or "sql" (standard SQL). -->
  <xslt:template name="dialect">
    <xslt:variable name="db" select="dbinfo:GetSourceDatabase()"/>
    <xslt:choose>
      <xslt:when test="$db = 'POSTGRESQL'">pg</xslt:when>
      <xslt:when test="$db = 'MySQL'">mysql</xslt:when>
      <xslt:otherwise>sql</xslt:otherwise>
    </xslt:choose>
  </xslt:template>

  <!-- An identifier delimited for the dialect, its closing delimiter doubled inside. -->
  <xslt:template name="quote">
    <xslt:param name="name"/>
    <xslt:param name="dialect"/>
    <xslt:choose>
      <xslt:when test="$dialect = 'mysql'">
        <xslt:value-of select="concat('`', dbinfo:replace($name, '`', '``'), '`')"/>
      </xslt:when>
      <xslt:otherwise>
        <xslt:value-of select="concat('&quot;', dbinfo:replace($name, '&quot;', '&quot;&quot;'), '&quot;')"/>
      </xslt:otherwise>
    </xslt:choose>
  </xslt:template>

  <!-- A table's name, schema-qualified where the dialect has schemas. -->
  <xslt:template name="qualified-name">
    <xslt:param name="schema"/>
    <xslt:param name="name"/>
    <xslt:param name="dialect"/>
    <xslt:if test="$dialect = 'pg' and string($schema) != ''">
      <xslt:call-template name="quote">
        <xslt:with-param name="name" select="$schema"/>
        <xslt:with-param name="dialect" select="$dialect"/>
      </xslt:call-template>
      <xslt:text>.</xslt:text>
    </xslt:if>
    <xslt:call-template name="quote">
      <xslt:with-param name="name" select="$name"/>
      <xslt:with-param name="dialect" select="$dialect"/>
    </xslt:call-template>
  </xslt:template>
</xslt:stylesheet>

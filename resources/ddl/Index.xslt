<?xml version="1.0"?>
<xslt:stylesheet id="Index.xslt" xmlns:xslt="http://www.w3.org/1999/XSL/Transform" version="1.0" xmlns:dbinfo="urn:DatabaseInfo">
  <!-- CREATE [UNIQUE] INDEX name ON table (column or expression [DESC], ...) [WHERE predicate]. -->
  <xslt:template match="Index">
    <xslt:variable name="dialect"><xslt:call-template name="dialect"/></xslt:variable>
    <!-- MariaDB lists its primary key among the indexes: the key's script makes it. -->
    <xslt:if test="$dialect != 'mysql' or @name != 'PRIMARY'">
      <xslt:call-template name="index-statement"><xslt:with-param name="dialect" select="$dialect"/></xslt:call-template>
    </xslt:if>
  </xslt:template>

  <xslt:template name="index-statement">
    <xslt:param name="dialect"/>
    <xslt:text>CREATE </xslt:text>
    <xslt:if test="@unique = 'yes'">UNIQUE </xslt:if>
    <xslt:text>INDEX </xslt:text>
    <xslt:call-template name="quote">
      <xslt:with-param name="name" select="string(@name)"/>
      <xslt:with-param name="dialect" select="$dialect"/>
    </xslt:call-template>
    <xslt:text> ON </xslt:text>
    <xslt:call-template name="part-table"><xslt:with-param name="dialect" select="$dialect"/></xslt:call-template>
    <xslt:text> (</xslt:text>
    <xslt:for-each select="ON">
      <xslt:if test="position() != 1">, </xslt:if>
      <xslt:choose>
        <xslt:when test="@expr = 'yes'"><xslt:value-of select="concat('(', @name, ')')"/></xslt:when>
        <xslt:otherwise>
          <xslt:call-template name="quote">
            <xslt:with-param name="name" select="string(@name)"/>
            <xslt:with-param name="dialect" select="$dialect"/>
          </xslt:call-template>
        </xslt:otherwise>
      </xslt:choose>
      <xslt:if test="@order = 'DESC'"> DESC</xslt:if>
    </xslt:for-each>
    <xslt:text>)</xslt:text>
    <xslt:if test="$dialect = 'pg' and string(@index_type) != ''">
      <xslt:value-of select="concat(' WHERE ', @index_type)"/>
    </xslt:if>
    <xslt:text>;&#10;</xslt:text>
  </xslt:template>
</xslt:stylesheet>

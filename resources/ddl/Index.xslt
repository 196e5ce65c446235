<?xml version="1.0"?>
<xslt:stylesheet id="Index.xslt" xmlns:xslt="http://www.w3.org/1999/XSL/Transform" version="1.0" xmlns:dbinfo="urn:DatabaseInfo">
  <!-- CREATE [UNIQUE|FULLTEXT|SPATIAL] INDEX name ON table [USING method] (column or expression
       [(prefix)] [operator class] [DESC] [NULLS FIRST|LAST], ...) [INCLUDE (column, ...)] [WHERE predicate]. -->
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
    <xslt:if test="$dialect = 'mysql' and (@method = 'fulltext' or @method = 'spatial')"><xslt:value-of select="concat(translate(@method, 'abcdefghijklmnopqrstuvwxyz', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ'), ' ')"/></xslt:if>
    <xslt:text>INDEX </xslt:text>
    <xslt:call-template name="quote">
      <xslt:with-param name="name" select="string(@name)"/>
      <xslt:with-param name="dialect" select="$dialect"/>
    </xslt:call-template>
    <xslt:text> ON </xslt:text>
    <xslt:call-template name="part-table"><xslt:with-param name="dialect" select="$dialect"/></xslt:call-template>
    <xslt:if test="$dialect = 'pg' and string(@method) != '' and @method != 'btree'"><xslt:value-of select="concat(' USING ', @method)"/></xslt:if>
    <xslt:text> (</xslt:text>
    <xslt:for-each select="ON[not(@include = 'yes')]">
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
      <xslt:if test="string(@prefix) != ''"><xslt:value-of select="concat('(', @prefix, ')')"/></xslt:if>
      <xslt:if test="string(@opclass) != ''"><xslt:value-of select="concat(' ', @opclass)"/></xslt:if>
      <xslt:if test="@order = 'DESC'"> DESC</xslt:if>
      <xslt:if test="string(@nulls) != ''"><xslt:value-of select="concat(' NULLS ', @nulls)"/></xslt:if>
    </xslt:for-each>
    <xslt:text>)</xslt:text>
    <xslt:if test="ON[@include = 'yes']">
      <xslt:text> INCLUDE (</xslt:text>
      <xslt:for-each select="ON[@include = 'yes']">
        <xslt:if test="position() != 1">, </xslt:if>
        <xslt:call-template name="quote">
          <xslt:with-param name="name" select="string(@name)"/>
          <xslt:with-param name="dialect" select="$dialect"/>
        </xslt:call-template>
      </xslt:for-each>
      <xslt:text>)</xslt:text>
    </xslt:if>
    <xslt:if test="$dialect = 'pg' and string(@index_type) != ''">
      <xslt:value-of select="concat(' WHERE ', @index_type)"/>
    </xslt:if>
    <xslt:text>;&#10;</xslt:text>
  </xslt:template>
</xslt:stylesheet>

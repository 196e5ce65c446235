<?xml version="1.0"?>
<xslt:stylesheet id="TypeMapping.xslt" version="1.0" xmlns:xslt="http://www.w3.org/1999/XSL/Transform" xmlns:dbinfo="urn:DatabaseInfo" extension-element-prefixes="dbinfo">
  <xslt:import href="Common.xslt"/>
  <!-- The target type of a column: the first of the user's mappings of the project
       (ResolvedDataTypes) that maps it, else the default mapping of the type. -->

  <!-- The user's target for a source type by name, internal type and sizes; empty when none. -->
  <xslt:template name="project-type-target">
    <xslt:param name="name"/>
    <xslt:param name="type"/>
    <xslt:param name="length"/>
    <xslt:variable name="entry" select="$Options//ResolvedDataTypes/DataType[@name = $name and (not(@type) or @type = $type) and (not(@length) or @length = $length or $length = '')][@target != ''][1]"/>
    <xslt:value-of select="$entry/@target"/>
  </xslt:template>

  <!-- The target type of a data_type element (its first child names the type). -->
  <xslt:template name="GetTargetColumnType">
    <xslt:param name="data_type"/>
    <xslt:variable name="db" select="($Options//DatabaseInfo)[1]"/>
    <xslt:variable name="dt" select="$data_type/*[1]"/>
    <xslt:variable name="internal" select="string($dt/MVDBType)"/>
    <!-- The type's name: its tokens, not its sizes. -->
    <xslt:variable name="name">
      <xslt:for-each select="$dt/*[not(self::MVDBType or self::length or self::precision or self::scale or self::origin_name)][normalize-space(text()) != '']">
        <xslt:if test="position() &gt; 1">
          <xslt:text> </xslt:text>
        </xslt:if>
        <xslt:value-of select="normalize-space(text())"/>
      </xslt:for-each>
    </xslt:variable>
    <xslt:variable name="entries" select="$Options//ResolvedDataTypes/DataType[@type = $internal or $internal = '']"/>
    <xslt:variable name="user">
      <xslt:call-template name="first-mapping">
        <xslt:with-param name="entries" select="$entries"/>
        <xslt:with-param name="db" select="$db"/>
        <xslt:with-param name="dt" select="$dt"/>
        <xslt:with-param name="name" select="string($name)"/>
        <xslt:with-param name="internal" select="$internal"/>
      </xslt:call-template>
    </xslt:variable>
    <!-- Without an entry that maps the column, the default mapping (never an empty type). -->
    <xslt:choose>
      <xslt:when test="string($user) != ''">
        <xslt:value-of select="$user"/>
      </xslt:when>
      <xslt:otherwise>
        <xslt:variable name="default" select="dbinfo:GetDefDBMSToDBMS(number($db/@DbmsType), -1, number($db/@MajorDbmsVersion), number($db/@MinorDbmsVersion), $name, $internal, number(concat('0', $dt/length)), number(concat('0', $dt/precision)), 0, number(concat('0', $dt/scale)), 0, 1)"/>
        <xslt:call-template name="unsigned-wider">
          <xslt:with-param name="db" select="$db"/>
          <xslt:with-param name="internal" select="$internal"/>
          <xslt:with-param name="mapped" select="string($default)"/>
        </xslt:call-template>
      </xslt:otherwise>
    </xslt:choose>
  </xslt:template>

  <!-- An unsigned integer that the target maps to the signed type of its width (a target without
       unsigned types): the next wider type, as the table's DDL has it (UBIGINT: NUMERIC(20)). -->
  <xslt:template name="unsigned-wider">
    <xslt:param name="db"/>
    <xslt:param name="internal"/>
    <xslt:param name="mapped"/>
    <xslt:variable name="same" select="substring-after('|UTINYINT:TINYINT|USMALLINT:SMALLINT|UINTEGER:INTEGER|UBIGINT:BIGINT|', concat('|', $internal, ':'))"/>
    <xslt:variable name="signedName" select="substring-before($same, '|')"/>
    <xslt:variable name="signed">
      <xslt:if test="$signedName != ''"><xslt:value-of select="dbinfo:GetDefDBMSToDBMS(number($db/@DbmsType), -1, number($db/@MajorDbmsVersion), number($db/@MinorDbmsVersion), $signedName, $signedName, 0, 0, 0, 0, 0, 1)"/></xslt:if>
    </xslt:variable>
    <xslt:variable name="wider" select="substring-before(substring-after('|UTINYINT:SMALLINT|USMALLINT:INTEGER|UINTEGER:BIGINT|UBIGINT:NUMERIC|', concat('|', $internal, ':')), '|')"/>
    <xslt:choose>
      <xslt:when test="$signedName = '' or translate($signed, 'abcdefghijklmnopqrstuvwxyz', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ') != translate($mapped, 'abcdefghijklmnopqrstuvwxyz', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ')"><xslt:value-of select="$mapped"/></xslt:when>
      <xslt:when test="$wider = 'NUMERIC'"><xslt:value-of select="dbinfo:GetDefDBMSToDBMS(number($db/@DbmsType), -1, number($db/@MajorDbmsVersion), number($db/@MinorDbmsVersion), 'NUMERIC', 'NUMERIC', 20, 20, 0, 0, 0, 1)"/></xslt:when>
      <xslt:otherwise><xslt:value-of select="dbinfo:GetDefDBMSToDBMS(number($db/@DbmsType), -1, number($db/@MajorDbmsVersion), number($db/@MinorDbmsVersion), $wider, $wider, 0, 0, 0, 0, 0, 1)"/></xslt:otherwise>
    </xslt:choose>
  </xslt:template>

  <!-- The first entry (in document order) whose mapping of the column is not empty. -->
  <xslt:template name="first-mapping">
    <xslt:param name="entries"/>
    <xslt:param name="db"/>
    <xslt:param name="dt"/>
    <xslt:param name="name"/>
    <xslt:param name="internal"/>
    <xslt:if test="$entries">
      <xslt:variable name="e" select="$entries[1]"/>
      <xslt:variable name="mapped" select="string(dbinfo:GetDBMSToDBMS(number($db/@DbmsType), -1, number($db/@MajorDbmsVersion), number($db/@MinorDbmsVersion), $name, $internal, number(concat('0', $dt/length)), number(concat('0', $dt/precision)), 0, number(concat('0', $dt/scale)), 0, string($e/@name), number(concat(substring('-1', 1, 2 * not($e/@length)), $e/@length)), number(concat(substring('-1', 1, 2 * not($e/@precision)), $e/@precision)), number(concat(substring('-1', 1, 2 * not($e/@minScale)), $e/@minScale)), number(concat(substring('-1', 1, 2 * not($e/@maxScale)), $e/@maxScale)), 0, string($e/@target), 1))"/>
      <xslt:choose>
        <xslt:when test="$mapped != ''">
          <xslt:value-of select="$mapped"/>
        </xslt:when>
        <xslt:otherwise>
          <xslt:call-template name="first-mapping">
            <xslt:with-param name="entries" select="$entries[position() &gt; 1]"/>
            <xslt:with-param name="db" select="$db"/>
            <xslt:with-param name="dt" select="$dt"/>
            <xslt:with-param name="name" select="$name"/>
            <xslt:with-param name="internal" select="$internal"/>
          </xslt:call-template>
        </xslt:otherwise>
      </xslt:choose>
    </xslt:if>
  </xslt:template>
</xslt:stylesheet>

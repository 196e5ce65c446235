<?xml version="1.0"?>
<xslt:stylesheet id="GetTableColumnType.xslt" version="1.0" xmlns:xslt="http://www.w3.org/1999/XSL/Transform">
  <xslt:import href="TypeMapping.xslt"/>
  <xslt:output method="text"/>
  <!-- One line per resolved source data type: its complete name, a tab and its target type (the
       project's mapping of the type when there is one, else the first target type resolved). -->

  <xslt:template match="/">
    <xslt:for-each select="//DataTypes/DataType">
      <xslt:variable name="source" select="."/>
      <xslt:variable name="user">
        <xslt:call-template name="project-type-target">
          <xslt:with-param name="name" select="string(@name)"/>
          <xslt:with-param name="type" select="string(@type)"/>
          <xslt:with-param name="length" select="string(@length)"/>
        </xslt:call-template>
      </xslt:variable>
      <xslt:value-of select="normalize-space(@completeName)"/>
      <xslt:text>&#9;</xslt:text>
      <xslt:choose>
        <xslt:when test="$user != ''">
          <xslt:value-of select="$user"/>
        </xslt:when>
        <xslt:otherwise>
          <xslt:call-template name="target-text">
            <xslt:with-param name="target" select="ResolvedDataTypes/DataType[1]"/>
            <xslt:with-param name="source" select="$source"/>
          </xslt:call-template>
        </xslt:otherwise>
      </xslt:choose>
      <xslt:text>&#10;</xslt:text>
    </xslt:for-each>
  </xslt:template>

  <!-- A target type with the sizes its parameters take from the source type. -->
  <xslt:template name="target-text">
    <xslt:param name="target"/>
    <xslt:param name="source"/>
    <xslt:value-of select="$target/@name"/>
    <xslt:variable name="params" select="translate($target/@createParams, 'abcdefghijklmnopqrstuvwxyz', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ')"/>
    <xslt:variable name="size" select="string(($source/@length | $source/@precision)[1])"/>
    <xslt:if test="$params != '' and not(contains($target/@name, '(')) and $size != '' and $size != '0' and $size != '-1'">
      <xslt:text>(</xslt:text>
      <xslt:value-of select="$size"/>
      <xslt:if test="contains($params, 'SCALE') and $source/@maxScale and $source/@maxScale != '0'">
        <xslt:text>,</xslt:text>
        <xslt:value-of select="$source/@maxScale"/>
      </xslt:if>
      <xslt:text>)</xslt:text>
    </xslt:if>
  </xslt:template>
</xslt:stylesheet>

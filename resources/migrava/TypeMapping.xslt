<?xml version="1.0"?>
<xslt:stylesheet id="TypeMapping.xslt" version="1.0" xmlns:xslt="http://www.w3.org/1999/XSL/Transform" xmlns:dbinfo="urn:DatabaseInfo" extension-element-prefixes="dbinfo">
  <xslt:import href="Common.xslt"/>
  <!-- The target type of a column: the user's mappings of the project (ResolvedDataTypes) for the
       target product of the options document, else the default mapping of the type. -->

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
    <xslt:variable name="name">
      <xslt:call-template name="join-tokens">
        <xslt:with-param name="node" select="$dt"/>
      </xslt:call-template>
    </xslt:variable>
    <xslt:variable name="entries" select="$Options//ResolvedDataTypes/DataType[@type = $internal or $internal = '']"/>
    <xslt:choose>
      <xslt:when test="$entries">
        <xslt:for-each select="$entries">
          <xslt:variable name="mapped" select="dbinfo:GetDBMSToDBMS(number($db/@DbmsType), -1, number($db/@MajorDbmsVersion), number($db/@MinorDbmsVersion), $name, $internal, number($dt/length), number($dt/length), number($dt/precision), number($dt/scale), 0, string(@name), number(@length), number(@length), number(@minScale), number(@maxScale), 0, string(@target), 1)"/>
          <xslt:if test="string($mapped) != ''">
            <xslt:value-of select="$mapped"/>
          </xslt:if>
        </xslt:for-each>
      </xslt:when>
      <xslt:otherwise>
        <xslt:value-of select="dbinfo:GetDefDBMSToDBMS(number($db/@DbmsType), -1, number($db/@MajorDbmsVersion), number($db/@MinorDbmsVersion), $name, $internal, number($dt/length), number($dt/length), number($dt/precision), number($dt/scale), 0, 1)"/>
      </xslt:otherwise>
    </xslt:choose>
  </xslt:template>
</xslt:stylesheet>

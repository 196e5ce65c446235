<?xml version="1.0"?>
<xslt:stylesheet id="ObjectsNameMappingLoad.xslt" version="1.0" xmlns:xslt="http://www.w3.org/1999/XSL/Transform" xmlns:dbinfo="urn:DatabaseInfo" extension-element-prefixes="dbinfo">
  <!-- Fills the name mapping: the selected objects of the active folder, or the columns of the
       active table. The first 49 names are converted in one call; a row's target is the saved
       one, else the computed name is shown. -->
  <xslt:output method="text"/>
  <xslt:template match="/">
    <xslt:for-each select="(//DatabaseInfo)[1]/*[@active = 'true']">
      <xslt:variable name="objects" select="*[@selected = 'true']"/>
      <xslt:if test="dbinfo:BeginMap()"/>
      <xslt:variable name="names">
        <xslt:for-each select="$objects[position() &lt;= 49]">
          <xslt:value-of select="dbinfo:GetDotName(string(@schema), string(@name))"/>
          <xslt:text>,</xslt:text>
        </xslt:for-each>
      </xslt:variable>
      <xslt:if test="$objects and dbinfo:SetNormalizedList(string($names), name($objects[1]))"/>
      <xslt:for-each select="$objects">
        <xslt:if test="dbinfo:InsertItem(dbinfo:GetDotName(string(@schema), string(@name)), position(), 0)"/>
        <xslt:if test="dbinfo:InsertItem(string(@target), position(), 1)"/>
      </xslt:for-each>
    </xslt:for-each>
    <xslt:for-each select="(//DatabaseInfo)[1]/Tables/Table[@active = 'true']">
      <xslt:variable name="table" select="dbinfo:GetDotName(string(@schema), string(@name))"/>
      <xslt:variable name="columns" select="Columns/Column"/>
      <xslt:if test="dbinfo:BeginMap()"/>
      <xslt:if test="dbinfo:SetCurrentParentName($table)"/>
      <xslt:variable name="names">
        <xslt:for-each select="$columns[position() &lt;= 49]">
          <xslt:value-of select="concat($table, '.', @name, ',')"/>
        </xslt:for-each>
      </xslt:variable>
      <xslt:if test="$columns and dbinfo:SetNormalizedList(string($names), 'Column')"/>
      <xslt:for-each select="$columns">
        <xslt:if test="dbinfo:InsertItem(string(@name), position(), 0)"/>
        <xslt:if test="dbinfo:InsertItem(string(@target), position(), 1)"/>
      </xslt:for-each>
    </xslt:for-each>
  </xslt:template>
</xslt:stylesheet>

<?xml version="1.0"?>
<xslt:stylesheet id="ExportObjectsLoad.xslt" version="1.0" xmlns:xslt="http://www.w3.org/1999/XSL/Transform" xmlns:dbinfo="urn:DatabaseInfo" extension-element-prefixes="dbinfo">
  <!-- Fills the objects list: one folder per kind of the project, one item per object, its
       selection taken from the selected attribute. -->
  <xslt:import href="Common.xslt"/>
  <xslt:output method="text"/>
  <xslt:template match="/">
    <xslt:for-each select="//DatabaseInfo/*[not(contains(name(), 'DataTypes'))]">
      <xslt:variable name="folder" select="dbinfo:GetObjectsRoot(name(), true())"/>
      <xslt:if test="$folder != 0">
        <xslt:for-each select="*">
          <xslt:if test="dbinfo:InsertItem(string(@schema), string(@name), $folder, position(), boolean(@selected))"/>
        </xslt:for-each>
        <xslt:if test="dbinfo:SetObjectsCount($folder, count(*))"/>
      </xslt:if>
    </xslt:for-each>
  </xslt:template>
</xslt:stylesheet>

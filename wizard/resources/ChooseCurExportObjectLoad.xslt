<?xml version="1.0"?>
<xslt:stylesheet id="ChooseCurExportObjectLoad.xslt" version="1.0" xmlns:xslt="http://www.w3.org/1999/XSL/Transform" xmlns:dbinfo="urn:DatabaseInfo" extension-element-prefixes="dbinfo">
  <!-- The tree of the chosen objects: one node per kind that holds a selected object, the selected
       objects below it (below their schema when they have one). A kind node already in the tree
       answers 0, so a second load inserts nothing. -->
  <xslt:import href="Common.xslt"/>
  <xslt:output method="text"/>
  <xslt:template match="/">
    <xslt:for-each select="//DatabaseInfo/*[not(contains(name(), 'DataTypes'))][*[@selected = 'true']]">
      <xslt:variable name="kind" select="dbinfo:GetObjectsRoot(name())"/>
      <xslt:if test="$kind != 0">
        <xslt:for-each select="*[@selected = 'true']">
          <xslt:if test="dbinfo:InsertItem(string(@schema), string(@name), $kind, position(), name())"/>
        </xslt:for-each>
      </xslt:if>
    </xslt:for-each>
  </xslt:template>
</xslt:stylesheet>

<?xml version="1.0"?>
<xslt:stylesheet id="MapsToIdentityLoad.xslt" version="1.0" xmlns:xslt="http://www.w3.org/1999/XSL/Transform" xmlns:dbinfo="urn:DatabaseInfo" extension-element-prefixes="dbinfo">
  <!-- Fills the identity maps with the selected sequences of the active folder: each with the
       table and column it is mapped to. -->
  <xslt:output method="text"/>
  <xslt:template match="/">
    <xslt:for-each select="(//DatabaseInfo)[1]/Sequences[@active = 'true']">
      <xslt:if test="dbinfo:BeginMap()"/>
      <xslt:for-each select="Sequence[@selected = 'true']">
        <xslt:if test="dbinfo:InsertItem(dbinfo:GetDotName(string(@schema), string(@name)), position(), 0)"/>
        <xslt:if test="dbinfo:InsertItem(string(@MapToIdentityTable), position(), 1)"/>
        <xslt:if test="dbinfo:InsertItem(string(@MapToIdentityColumn), position(), 2)"/>
      </xslt:for-each>
    </xslt:for-each>
  </xslt:template>
</xslt:stylesheet>

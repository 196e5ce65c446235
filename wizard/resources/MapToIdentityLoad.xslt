<?xml version="1.0"?>
<xslt:stylesheet id="MapToIdentityLoad.xslt" version="1.0" xmlns:xslt="http://www.w3.org/1999/XSL/Transform" xmlns:dbinfo="urn:DatabaseInfo" extension-element-prefixes="dbinfo">
  <!-- The table and column the active sequence is mapped to. -->
  <xslt:output method="text"/>
  <xslt:template match="/">
    <xslt:for-each select="(//DatabaseInfo)[1]/Sequences/Sequence[@active = 'true']">
      <xslt:if test="dbinfo:InsertItem(string(@MapToIdentityTable), 0)"/>
      <xslt:if test="dbinfo:InsertItem(string(@MapToIdentityColumn), 1)"/>
    </xslt:for-each>
  </xslt:template>
</xslt:stylesheet>

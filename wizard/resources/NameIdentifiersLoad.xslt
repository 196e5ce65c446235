<?xml version="1.0"?>
<xslt:stylesheet id="NameIdentifiersLoad.xslt" version="1.0" xmlns:xslt="http://www.w3.org/1999/XSL/Transform" xmlns:dbinfo="urn:DatabaseInfo" extension-element-prefixes="dbinfo">
  <!-- The identifiers of the active object: its schema and name with their targets (the saved
       target or the computed name, split at the first dot), its row condition and its kind. -->
  <xslt:output method="text"/>
  <xslt:template match="/">
    <xslt:for-each select="(//DatabaseInfo)[1]/*/*[@active = 'true']">
      <xslt:variable name="target">
        <xslt:choose>
          <xslt:when test="string(@target) != ''"><xslt:value-of select="@target"/></xslt:when>
          <xslt:otherwise><xslt:value-of select="dbinfo:GetNormalizedName(dbinfo:GetDotName(string(@schema), string(@name)), name(), false(), true())"/></xslt:otherwise>
        </xslt:choose>
      </xslt:variable>
      <xslt:variable name="targetName">
        <xslt:choose>
          <xslt:when test="contains($target, '.')"><xslt:value-of select="substring-after($target, '.')"/></xslt:when>
          <xslt:otherwise><xslt:value-of select="$target"/></xslt:otherwise>
        </xslt:choose>
      </xslt:variable>
      <xslt:if test="dbinfo:InsertItem(string(@schema), 0, 0)"/>
      <xslt:if test="dbinfo:InsertItem(substring-before($target, '.'), 0, 1)"/>
      <xslt:if test="dbinfo:InsertItem(string(@name), 1, 0)"/>
      <xslt:if test="dbinfo:InsertItem(string($targetName), 1, 1)"/>
      <xslt:if test="dbinfo:InsertItem(string(@rows_search), 2, 0)"/>
      <xslt:if test="dbinfo:InsertItem(concat(string(@rows_search_using), substring('0', 1, not(@rows_search_using))), 3, 0)"/>
      <xslt:if test="dbinfo:InsertItem(name(), 4, 0)"/>
    </xslt:for-each>
  </xslt:template>
</xslt:stylesheet>

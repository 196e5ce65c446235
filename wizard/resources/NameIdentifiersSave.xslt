<?xml version="1.0"?>
<xslt:stylesheet id="NameIdentifiersSave.xslt" version="1.0" xmlns:xslt="http://www.w3.org/1999/XSL/Transform" xmlns:dbinfo="urn:DatabaseInfo" extension-element-prefixes="dbinfo">
  <!-- The project with the active object's identifiers: its target (schema "." name, or the
       name alone) when it differs from the computed name or it had one, and always its row
       condition and whether the condition is used. -->
  <xslt:output method="xml" omit-xml-declaration="yes"/>
  <xslt:template match="@*|node()">
    <xslt:copy>
      <xslt:apply-templates select="@*|node()"/>
    </xslt:copy>
  </xslt:template>

  <xslt:template match="DatabaseInfo/*/*[@active = 'true']">
    <xslt:variable name="schema" select="string(dbinfo:GetItem(0, 0))"/>
    <xslt:variable name="name" select="string(dbinfo:GetItem(1, 0))"/>
    <xslt:variable name="shown">
      <xslt:if test="$schema != ''"><xslt:value-of select="concat($schema, '.')"/></xslt:if>
      <xslt:value-of select="$name"/>
    </xslt:variable>
    <xslt:variable name="write" select="$name != '' and (@target or string($shown) != string(dbinfo:GetNormalizedName(dbinfo:GetDotName(string(@schema), string(@name)), name(), false(), true())))"/>
    <xslt:copy>
      <xslt:apply-templates select="@*[name() != 'rows_search' and name() != 'rows_search_using' and (name() != 'target' or not($write))]"/>
      <xslt:if test="$write">
        <xslt:attribute name="target"><xslt:value-of select="$shown"/></xslt:attribute>
      </xslt:if>
      <xslt:attribute name="rows_search"><xslt:value-of select="dbinfo:GetItem(2, 0)"/></xslt:attribute>
      <xslt:attribute name="rows_search_using"><xslt:value-of select="dbinfo:GetItem(3, 0)"/></xslt:attribute>
      <xslt:apply-templates select="node()"/>
    </xslt:copy>
  </xslt:template>
</xslt:stylesheet>

<?xml version="1.0"?>
<xslt:stylesheet id="GenerateDDL.xslt" version="1.0" xmlns:xslt="http://www.w3.org/1999/XSL/Transform">
  <xslt:import href="TypeMapping.xslt"/>
  <xslt:output method="text"/>
  <!-- The DDL of the project's tables; a column with the export mark is left out. The statements
       themselves are not written yet: this sheet lists the columns each table keeps. -->
  <xslt:template match="/">
    <xslt:for-each select="//Table">
      <xslt:value-of select="@name"/>
      <xslt:text>:</xslt:text>
      <xslt:for-each select="Columns/Column[not(@export)]">
        <xslt:text> </xslt:text>
        <xslt:value-of select="@name"/>
      </xslt:for-each>
      <xslt:text>&#10;</xslt:text>
    </xslt:for-each>
  </xslt:template>
</xslt:stylesheet>

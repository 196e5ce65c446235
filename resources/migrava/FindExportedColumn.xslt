<?xml version="1.0"?>
<xslt:stylesheet id="FindExportedColumn.xslt" version="1.0" xmlns:xslt="http://www.w3.org/1999/XSL/Transform">
  <xslt:import href="Common.xslt"/>
  <xslt:output method="text"/>
  <!-- The names of the project's columns of a table that carry the export mark, one a line. -->
  <xslt:param name="schemaNameIn" select="''"/>
  <xslt:param name="tableNameIn" select="''"/>

  <xslt:template match="/">
    <xslt:for-each select="$Options//DatabaseInfo//Table[@name = $tableNameIn and (string(@schema) = $schemaNameIn or $schemaNameIn = '')]/Columns/Column[@export]">
      <xslt:value-of select="@name"/>
      <xslt:text>&#10;</xslt:text>
    </xslt:for-each>
  </xslt:template>
</xslt:stylesheet>

<?xml version="1.0"?>
<xslt:stylesheet id="ReplicationControlReader.xslt" version="1.0" xmlns:xslt="http://www.w3.org/1999/XSL/Transform" xmlns:dbinfo="urn:DatabaseInfo" extension-element-prefixes="dbinfo">
  <xslt:output method="text"/>
  <!-- Over the rows of the replication control table (id, table_name, replicate_status): one
       command object "MGR_<table>" per row, put in the object cache; the objects' ids, each
       followed by ", ". -->
  <xslt:variable name="lower" select="'abcdefghijklmnopqrstuvwxyz'"/>
  <xslt:variable name="upper" select="'ABCDEFGHIJKLMNOPQRSTUVWXYZ'"/>

  <xslt:template match="/">
    <xslt:for-each select="//*[@*[translate(local-name(), $upper, $lower) = 'table_name']]">
      <xslt:variable name="table" select="normalize-space(@*[translate(local-name(), $upper, $lower) = 'table_name'])"/>
      <xslt:variable name="id" select="dbinfo:CreateScriptObject('Command')"/>
      <xslt:if test="$id != '' and $table != ''">
        <xslt:value-of select="dbinfo:AddAtribute($id, 'object', concat('MGR_', $table))"/>
        <xslt:value-of select="dbinfo:AddAtribute($id, 'row_id', string(@*[translate(local-name(), $upper, $lower) = 'id']))"/>
        <xslt:value-of select="dbinfo:AddObjectsToCache($id)"/>
        <xslt:value-of select="$id"/>
        <xslt:text>, </xslt:text>
      </xslt:if>
    </xslt:for-each>
  </xslt:template>
</xslt:stylesheet>

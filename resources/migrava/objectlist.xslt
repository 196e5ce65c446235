<?xml version="1.0"?>
<xslt:stylesheet id="objectlist.xslt" version="1.0" xmlns:xslt="http://www.w3.org/1999/XSL/Transform" xmlns:dbinfo="urn:DatabaseInfo" xmlns:fm="urn:FileMap" extension-element-prefixes="dbinfo fm">
  <xslt:output method="text"/>
  <!-- Over a project: the selected, not excluded objects of one kind (obj_type is the kind's word),
       each written as its name, schema-qualified when it has a schema, followed by "| ". A name or
       schema holding "." is enclosed in brackets for SQL Server sources, else in double quotes.
       With obj_type "rows_search" the row-search attributes of the selected tables go into the
       options of the tables already read. -->
  <xslt:param name="obj_type" select="''"/>

  <xslt:variable name="element">
    <xslt:choose>
      <xslt:when test="$obj_type = 'table'">Table</xslt:when>
      <xslt:when test="$obj_type = 'view'">View</xslt:when>
      <xslt:when test="$obj_type = 'synonym'">Synonym</xslt:when>
      <xslt:when test="$obj_type = 'user account'">UserAccount</xslt:when>
      <xslt:when test="$obj_type = 'sequence'">Sequence</xslt:when>
      <xslt:when test="$obj_type = 'stored procedure'">StoredProcedure</xslt:when>
      <xslt:when test="$obj_type = 'function'">Function</xslt:when>
      <xslt:when test="$obj_type = 'trigger'">Trigger</xslt:when>
      <xslt:when test="$obj_type = 'package'">Package</xslt:when>
      <xslt:when test="$obj_type = 'user defined type'">UserDefinedType</xslt:when>
      <xslt:when test="$obj_type = 'script'">Script</xslt:when>
      <xslt:when test="$obj_type = 'macro'">Macro</xslt:when>
      <xslt:when test="$obj_type = 'exception'">Exception</xslt:when>
      <xslt:when test="$obj_type = 'event'">Event</xslt:when>
    </xslt:choose>
  </xslt:variable>

  <xslt:template match="/">
    <!-- The selected script files go into the transformer's file map (a two-step run prepares them). -->
    <xslt:for-each select="/DatabaseInfo/SelectedObjects//Scripts/Script[string(@file) != ''][not(@Exclude = '1')][not(../@Exclude = '1')]">
      <xslt:value-of select="fm:AddFile(string(@file))"/>
    </xslt:for-each>
    <xslt:choose>
      <xslt:when test="$obj_type = 'rows_search'">
        <xslt:for-each select="/DatabaseInfo/SelectedObjects//Table[@name != ''][@rows_search_using or @rows_search or @rows_search_direction]">
          <xslt:variable name="id" select="dbinfo:GetObjectFromCache('Table', string(@schema), string(@name))"/>
          <xslt:if test="$id != '-1'">
            <xslt:value-of select="dbinfo:SetOption($id, 'RowsSearchUsing', string(@rows_search_using))"/>
            <xslt:value-of select="dbinfo:SetOption($id, 'RowsSearch', string(@rows_search))"/>
            <xslt:value-of select="dbinfo:SetOption($id, 'RowsSearchDirection', string(@rows_search_direction))"/>
          </xslt:if>
        </xslt:for-each>
      </xslt:when>
      <xslt:when test="$element = 'Event'">
        <xslt:apply-templates select="/DatabaseInfo/SelectedObjects//Events/Event"/>
      </xslt:when>
      <xslt:when test="$element = 'Script'">
        <xslt:apply-templates select="/DatabaseInfo/SelectedObjects//Scripts/Script | /DatabaseInfo/SelectedObjects//Scripts/Form"/>
      </xslt:when>
      <xslt:when test="$element != ''">
        <!-- Target names of the kind's objects, excluded ones too, go to the session. -->
        <xslt:for-each select="/DatabaseInfo/SelectedObjects//*[local-name() = $element][string(@name) != ''][string(@target) != '']">
          <xslt:if test="dbinfo:AddIdentifierTarget($element, '', string(@schema), string(@name), '', string(@target)) = -32768"/>
          <!-- The table's or view's columns, keys and indexes: their table is the fourth text. -->
          <xslt:for-each select="Columns/Column[string(@name) != ''][string(@target) != ''] | Constraints/PrimaryKey[string(@name) != ''][string(@target) != ''] | Constraints/ReferencesConstraint[string(@name) != ''][string(@target) != ''] | Indexes/Index[string(@name) != ''][string(@target) != '']">
            <xslt:if test="dbinfo:AddIdentifierTarget(local-name(), '', string(../../@schema), string(@name), string(../../@name), string(@target)) = -32768"/>
          </xslt:for-each>
        </xslt:for-each>
        <!-- Aliases register their names only; they select nothing. -->
        <xslt:if test="$element = 'Table'">
          <xslt:for-each select="/DatabaseInfo/SelectedObjects//Aliases/Alias[string(@name) != ''][string(@target) != '']">
            <xslt:if test="dbinfo:AddIdentifierTarget('Alias', '', string(@schema), string(@name), '', string(@target)) = -32768"/>
          </xslt:for-each>
        </xslt:if>
        <xslt:apply-templates select="/DatabaseInfo/SelectedObjects//*[local-name() = $element][not(parent::Events)]"/>
      </xslt:when>
    </xslt:choose>
  </xslt:template>

  <xslt:template match="*">
    <xslt:apply-templates select="." mode="name"/>
  </xslt:template>

  <!-- A script or form file: its object is made once and kept in the session's cache under its
       name, with the attributes the structure read takes the file from. -->
  <xslt:template match="Scripts/Script | Scripts/Form">
    <xslt:if test="string(@name) != '' and not(@Exclude = '1') and not(../@Exclude = '1')">
      <xslt:if test="dbinfo:GetObjectFromCache('Script', string(@schema), string(@name)) = '-1'">
        <xslt:variable name="id" select="dbinfo:CreateScriptObject('Script')"/>
        <xslt:if test="$id != ''">
          <xslt:value-of select="dbinfo:AddAtribute($id, 'name', string(@name))"/>
          <xslt:value-of select="dbinfo:AddAtribute($id, 'object', string(@name))"/>
          <xslt:value-of select="dbinfo:AddAtribute($id, 'schema', string(@schema))"/>
          <xslt:value-of select="dbinfo:AddAtribute($id, 'file', string(@file))"/>
          <xslt:value-of select="dbinfo:AddAtribute($id, 'DDLFile', string(@DDLFile))"/>
          <xslt:value-of select="dbinfo:AddObjectsToCache($id)"/>
        </xslt:if>
      </xslt:if>
    </xslt:if>
    <xslt:apply-templates select="." mode="name"/>
  </xslt:template>

  <xslt:template match="*" mode="name">
    <xslt:if test="string(@name) != '' and not(@Exclude = '1') and not(../@Exclude = '1')">
      <xslt:if test="string(@schema) != ''">
        <xslt:call-template name="part">
          <xslt:with-param name="text" select="string(@schema)"/>
        </xslt:call-template>
        <xslt:text>.</xslt:text>
      </xslt:if>
      <xslt:call-template name="part">
        <xslt:with-param name="text" select="string(@name)"/>
      </xslt:call-template>
      <xslt:text>| </xslt:text>
    </xslt:if>
  </xslt:template>

  <xslt:template name="part">
    <xslt:param name="text"/>
    <xslt:choose>
      <xslt:when test="contains($text, '.') and dbinfo:GetSourceDatabase() = 'MSSQL'">
        <xslt:value-of select="concat('[', $text, ']')"/>
      </xslt:when>
      <xslt:when test="contains($text, '.')">
        <xslt:value-of select="concat('&quot;', $text, '&quot;')"/>
      </xslt:when>
      <xslt:otherwise>
        <xslt:value-of select="$text"/>
      </xslt:otherwise>
    </xslt:choose>
  </xslt:template>
</xslt:stylesheet>

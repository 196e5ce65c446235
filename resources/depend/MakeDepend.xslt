<?xml version="1.0"?>
<xslt:stylesheet id="MakeDepend\templates.xslt" xmlns:xslt="http://www.w3.org/1999/XSL/Transform" version="1.0" xmlns:dbinfo="urn:DatabaseInfo" extension-element-prefixes="dbinfo">
  <!-- Dependencies of a run's tables and their scripts: what is generated ("Exclude"), which extra
       scripts a target needs, and which object comes before which (AddDepend with a level). All
       effects go through the database info; the text output is not used. -->
  <xslt:output method="text"/>
  <xslt:param name="selected_object" select="-1"/>

  <!-- Run options; an unset one takes its default. -->
  <xslt:variable name="rawDropTable" select="dbinfo:GetDatabaseParamValue('GENERATE_DROP_TABLE')"/>
  <xslt:variable name="GENERATE_DROP_TABLE" select="concat($rawDropTable, substring('0', 1 div ($rawDropTable = '')))"/>
  <xslt:variable name="rawConvertIndexes" select="dbinfo:GetDatabaseParamValue('CONVERT_INDEXES')"/>
  <xslt:variable name="CONVERT_INDEXES" select="concat($rawConvertIndexes, substring('1', 1 div ($rawConvertIndexes = '')))"/>
  <xslt:variable name="rawDropIndex" select="dbinfo:GetDatabaseParamValue('GENERATE_DROP_INDEX')"/>
  <xslt:variable name="GENERATE_DROP_INDEX" select="concat($rawDropIndex, substring('0', 1 div ($rawDropIndex = '')))"/>
  <xslt:variable name="EXCLUDED_COLUMNS" select="dbinfo:GetDatabaseParamValue('EXCLUDED_COLUMNS')"/>
  <xslt:variable name="rawRemoveSpecial" select="dbinfo:GetDatabaseParamValue('REMOVE_SPECIAL_COLUMNS')"/>
  <xslt:variable name="REMOVE_SPECIAL_COLUMNS" select="concat($rawRemoveSpecial, substring('0', 1 div ($rawRemoveSpecial = '')))"/>
  <xslt:variable name="rawConvertChecks" select="dbinfo:GetDatabaseParamValue('CONVERT_CHECK_CONSTRAINTS')"/>
  <xslt:variable name="CONVERT_CHECK_CONSTRAINTS" select="concat($rawConvertChecks, substring('1', 1 div ($rawConvertChecks = '')))"/>
  <xslt:variable name="MIGRATION_SEQUENCE" select="dbinfo:GetDatabaseParamValue('MIGRATION_SEQUENCE')"/>
  <xslt:variable name="NOT_GENERATE_INDEX" select="dbinfo:GetDatabaseParamValue('NOT_GENERATE_INDEX')"/>
  <xslt:variable name="sourceDB" select="dbinfo:GetSourceDatabase()"/>
  <xslt:variable name="destDB" select="dbinfo:GetDestDatabase()"/>
  <xslt:variable name="all" select="string($selected_object) = '-1'"/>
  <!-- Only $all runs read these: a single-object run walks no more than its own table's element. -->
  <xslt:variable name="Tables" select="/self::node()[$all]//Table[not(ancestor::ProjectFile)]"/>
  <xslt:variable name="ProjectTables" select="/self::node()[$all]//ProjectFile//Table"/>
  <!-- $Tables by schema and name, and their foreign keys by referenced table: both give supersets
       (callers keep their tests) and answer only over the input document, so only in $all runs. -->
  <xslt:key name="tablesByName" match="Table[not(ancestor::ProjectFile)]" use="concat(@schema, '.', @name)"/>
  <xslt:key name="keysByReferenced" match="ForeignKey[ancestor::Table[not(ancestor::ProjectFile)]]" use="concat(@ref_schema, '.', @ref_table)"/>
  <xslt:variable name="destMySQL" select="$destDB = 'MySQL' or $destDB = 'INGRES'"/>
  <xslt:variable name="sourceMySQL" select="$sourceDB = 'MySQL' or $sourceDB = 'INGRES'"/>

  <xslt:template match="/">
    <xslt:if test="$destMySQL and ($sourceDB = 'MySQL' or $sourceDB = 'MSSQL' or $sourceDB = 'INFORMIX' or $sourceDB = 'SYBASE_ASA' or $sourceDB = 'ACCESS')">
      <xslt:value-of select="dbinfo:SetDatabaseParamValue('ConstraintsForIdentityInCreateTable', '1')"/>
    </xslt:if>
    <xslt:choose>
      <xslt:when test="$all">
        <xslt:variable name="nodes" select="//*[@id and not(ancestor-or-self::ProjectFile)]"/>
        <xslt:for-each select="$nodes">
          <xslt:value-of select="dbinfo:SetOption(string(@id), 'Exclude', '0')"/>
        </xslt:for-each>
        <xslt:apply-templates/>
        <!-- Each element is kept for later single-object runs; one inside a table is found
             again through its table's saved element. -->
        <xslt:for-each select="$nodes">
          <xslt:value-of select="dbinfo:SaveNode(., string(@id))"/>
          <xslt:if test="ancestor::Table">
            <xslt:value-of select="dbinfo:SetOption(string(@id), 'DependTable', string(ancestor::Table[1]/@id))"/>
          </xslt:if>
          <xslt:value-of select="dbinfo:SetOption(string(@id), 'NeedDepend', '0')"/>
        </xslt:for-each>
      </xslt:when>
      <xslt:otherwise>
        <xslt:variable name="selected" select="string($selected_object)"/>
        <xslt:variable name="table" select="dbinfo:GetOption($selected, 'DependTable')"/>
        <xslt:variable name="saved" select="dbinfo:RestoreNode(concat($table, substring($selected, 1 div ($table = ''))))"/>
        <xslt:value-of select="dbinfo:SetOption($selected, 'Exclude', '0')"/>
        <xslt:apply-templates select="$saved//*[@id = $selected][1]"/>
        <xslt:value-of select="dbinfo:SetOption($selected, 'NeedDepend', '0')"/>
      </xslt:otherwise>
    </xslt:choose>
  </xslt:template>

  <xslt:template match="text()"/>

  <!-- ===== Helpers ===== -->
  <xslt:template name="depend">
    <xslt:param name="object"/>
    <xslt:param name="on"/>
    <xslt:param name="level"/>
    <xslt:value-of select="dbinfo:AddDepend(string($object), string($on), number($level))"/>
  </xslt:template>

  <xslt:template name="exclude">
    <xslt:param name="object"/>
    <xslt:value-of select="dbinfo:SetOption(string($object), 'Exclude', '1')"/>
  </xslt:template>

  <xslt:template name="full-name">
    <xslt:param name="schema"/>
    <xslt:param name="object"/>
    <xslt:variable name="s" select="dbinfo:PrepareObjectName(string($schema), 'schema')"/>
    <xslt:variable name="o" select="dbinfo:PrepareObjectName(string($object), 'Table')"/>
    <xslt:choose>
      <xslt:when test="$s != ''"><xslt:value-of select="concat($s, '.', $o)"/></xslt:when>
      <xslt:otherwise><xslt:value-of select="$o"/></xslt:otherwise>
    </xslt:choose>
  </xslt:template>

  <!-- Whether an identity column: its option IsIdentity is set and not "0". -->
  <xslt:template name="is-identity">
    <xslt:param name="column"/>
    <xslt:variable name="v" select="dbinfo:GetColumnOption(string($column/@id), 'IsIdentity')"/>
    <xslt:if test="$v != '' and $v != '0'">1</xslt:if>
  </xslt:template>

  <!-- ===== Project sequences mapped to identity columns ===== -->
  <xslt:template match="ProjectFile">
    <xslt:if test="$all">
      <xslt:for-each select=".//Sequence[string(@MapToIdentityTable) != '' and string(@MapToIdentityColumn) != '']">
        <xslt:variable name="schema" select="dbinfo:GetSchemaFromDotNameSource(string(@MapToIdentityTable))"/>
        <xslt:variable name="object" select="dbinfo:GetObjectFromDotNameSource(string(@MapToIdentityTable))"/>
        <xslt:variable name="column" select="dbinfo:NormalizeIdentifier(string(@MapToIdentityColumn))"/>
        <xslt:variable name="c" select="$Tables[@name = $object and @schema = $schema]/Columns/Column[@name = $column][1]"/>
        <xslt:if test="$c">
          <xslt:variable name="body" select="dbinfo:GetObjectBody('Sequence', dbinfo:PrepareObjectName(string(@schema), 'schema'), dbinfo:PrepareObjectName(string(@name), 'Sequence'))"/>
          <xslt:variable name="tree" select="dbinfo:ParseObject($body, dbinfo:GetSourceDatabaseFull())"/>
          <xslt:value-of select="dbinfo:SetColumnOption(string($c/@id), 'IsIdentity', '1')"/>
          <xslt:variable name="inc" select="($tree//identity_increment//T__CONST_INTEGER)[1]"/>
          <xslt:if test="$inc">
            <xslt:value-of select="dbinfo:SetColumnOption(string($c/@id), 'IdentityInc', normalize-space($inc))"/>
          </xslt:if>
        </xslt:if>
      </xslt:for-each>
    </xslt:if>
  </xslt:template>

  <!-- ===== Table ===== -->
  <xslt:template match="Table">
    <xslt:variable name="id" select="string(@id)"/>
    <xslt:variable name="table" select="."/>
    <!-- 1. Drop script. -->
    <xslt:if test="$GENERATE_DROP_TABLE != '0' and not(@drop_table_generated = 'yes') and dbinfo:GetAtribute($id, 'drop_table_generated') != 'yes' and $destDB != 'MSSQL'">
      <xslt:variable name="s" select="dbinfo:CreateScriptObject('DropTable')"/>
      <xslt:value-of select="dbinfo:AddAtribute($s, 'schema', string(@schema))"/>
      <xslt:value-of select="dbinfo:AddAtribute($s, 'table', string(@name))"/>
      <xslt:value-of select="dbinfo:AddScriptToTable($id, $s)"/>
      <xslt:value-of select="dbinfo:AddDepend($id, $s, 0)"/>
      <xslt:value-of select="dbinfo:AddAtribute($id, 'drop_table_generated', 'yes')"/>
    </xslt:if>
    <!-- 2. Columns the project does not export. -->
    <xslt:if test="$all">
      <xslt:variable name="project" select="$ProjectTables[@name = $table/@name and @schema = $table/@schema]"/>
      <xslt:for-each select="Columns/Column[@name = $project/Columns/Column[@export = 'No']/@name]">
        <xslt:call-template name="exclude"><xslt:with-param name="object" select="@id"/></xslt:call-template>
      </xslt:for-each>
    </xslt:if>
    <!-- 3. Columns named in EXCLUDED_COLUMNS (whole names, split at commas and blanks); special columns. -->
    <xslt:if test="$destDB != 'HiRDB' and $EXCLUDED_COLUMNS != ''">
      <xslt:variable name="list" select="concat(',', translate($EXCLUDED_COLUMNS, ' &#9;', ',,'), ',')"/>
      <xslt:for-each select="Columns/Column[contains($list, concat(',', @name, ','))]">
        <xslt:call-template name="exclude"><xslt:with-param name="object" select="@id"/></xslt:call-template>
      </xslt:for-each>
    </xslt:if>
    <xslt:if test="$REMOVE_SPECIAL_COLUMNS != '0'">
      <xslt:for-each select="Columns/Column[dbinfo:RegExpTest(string(DataType/@name), 'TIMESTAMP', 'i')]">
        <xslt:call-template name="exclude"><xslt:with-param name="object" select="@id"/></xslt:call-template>
      </xslt:for-each>
    </xslt:if>
    <!-- 4. A table left without columns and without its own select clause. -->
    <xslt:variable name="kept">
      <xslt:for-each select="Columns/Column">
        <xslt:if test="dbinfo:GetColumnOption(string(@id), 'Exclude') = '0'">1</xslt:if>
      </xslt:for-each>
    </xslt:variable>
    <xslt:if test="dbinfo:GetTableOption($id, 'SelectClause') = '' and string($kept) = ''">
      <xslt:call-template name="exclude"><xslt:with-param name="object" select="$id"/></xslt:call-template>
    </xslt:if>
    <!-- 5. Identity columns: their current maximum; INT (BIGINT beyond 32 bits) for MySQL and Ingres. -->
    <xslt:for-each select="Columns/Column">
      <xslt:variable name="identity"><xslt:call-template name="is-identity"><xslt:with-param name="column" select="."/></xslt:call-template></xslt:variable>
      <xslt:if test="string($identity) = '1'">
        <xslt:variable name="full"><xslt:call-template name="full-name"><xslt:with-param name="schema" select="$table/@schema"/><xslt:with-param name="object" select="$table/@name"/></xslt:call-template></xslt:variable>
        <xslt:variable name="result" select="dbinfo:NodeSet(dbinfo:GetIdentityMaxColumnValue(string($full), dbinfo:PrepareObjectName(string(@name), 'Column')))"/>
        <xslt:variable name="ident" select="string(($result//@ident | $result//@IDENT)[1])"/>
        <xslt:if test="$ident != ''">
          <xslt:value-of select="dbinfo:SetColumnOption(string(@id), 'IdentityMax', $ident)"/>
        </xslt:if>
        <xslt:if test="$destMySQL">
          <xslt:variable name="type" select="translate(DataType/@name, 'abcdefghijklmnopqrstuvwxyz', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ')"/>
          <xslt:variable name="max" select="dbinfo:GetColumnOption(string(@id), 'IdentityMax')"/>
          <xslt:choose>
            <xslt:when test="contains($type, 'BIGINT') or contains($type, 'INT8') or contains($type, 'BIGSERIAL') or contains($type, 'SERIAL8') or string-length($max) &gt; 10 or number($max) &gt; 2147483647 or number(@identity_max) &gt; 2147483647 or number(@identity_start) &gt; 2147483647">
              <xslt:value-of select="dbinfo:SetOption(string(DataType/@id), 'TargetDataType', 'BIGINT')"/>
            </xslt:when>
            <xslt:otherwise>
              <xslt:value-of select="dbinfo:SetOption(string(DataType/@id), 'TargetDataType', 'INT')"/>
            </xslt:otherwise>
          </xslt:choose>
        </xslt:if>
      </xslt:if>
    </xslt:for-each>
    <!-- 6. Primary-key columns are not nullable. -->
    <xslt:for-each select="Columns/Column[@name = $table//PrimaryKey/REFERENCE/@column]">
      <xslt:value-of select="dbinfo:SetColumnOption(string(@id), 'Nullable', '0')"/>
    </xslt:for-each>
    <xslt:apply-templates select="*"/>
  </xslt:template>

  <!-- ===== Index ===== -->
  <xslt:template match="Index">
    <xslt:variable name="id" select="string(@id)"/>
    <xslt:variable name="table" select="ancestor::Table[1]"/>
    <xslt:variable name="tableId" select="string($table/@id)"/>
    <xslt:variable name="pk" select="string($table//PrimaryKey[1]/@id)"/>
    <xslt:variable name="data" select="string($table//TableData[1]/@id)"/>
    <xslt:variable name="index" select="."/>
    <!-- 1. -->
    <xslt:value-of select="dbinfo:AddDepend($id, $tableId, 0)"/>
    <xslt:value-of select="dbinfo:AddDepend($id, $pk, 3)"/>
    <!-- 2. Keys over the same columns. -->
    <xslt:variable name="columns"><xslt:for-each select="ON"><xslt:value-of select="@name"/></xslt:for-each></xslt:variable>
    <xslt:for-each select="$table//PrimaryKey | $table//UniqueConstraint">
      <xslt:variable name="keyColumns"><xslt:for-each select="REFERENCE"><xslt:value-of select="@column"/></xslt:for-each></xslt:variable>
      <xslt:if test="string($keyColumns) = string($columns)">
        <xslt:choose>
          <xslt:when test="dbinfo:GetDatabaseParamValue('PK_UNIQUE_INDEXES') = '0'">
            <xslt:call-template name="exclude"><xslt:with-param name="object" select="$id"/></xslt:call-template>
          </xslt:when>
          <xslt:otherwise>
            <xslt:value-of select="dbinfo:AddDepend(string(@id), $id, 1)"/>
          </xslt:otherwise>
        </xslt:choose>
      </xslt:if>
    </xslt:for-each>
    <!-- 3. A repeated index (same method, columns, prefixes and orders) for targets that refuse one
         (MySQL takes it with a note, as its source did). -->
    <xslt:if test="$destDB = 'ORA' or $destDB = 'INGRES'">
      <xslt:variable name="key"><xslt:value-of select="concat(@method, ':')"/><xslt:for-each select="ON"><xslt:value-of select="concat(@name, '(', @prefix, ') ', @order, ' ')"/></xslt:for-each></xslt:variable>
      <xslt:for-each select="preceding-sibling::Index">
        <xslt:variable name="other"><xslt:value-of select="concat(@method, ':')"/><xslt:for-each select="ON"><xslt:value-of select="concat(@name, '(', @prefix, ') ', @order, ' ')"/></xslt:for-each></xslt:variable>
        <xslt:if test="string($other) = string($key)">
          <xslt:call-template name="exclude"><xslt:with-param name="object" select="$id"/></xslt:call-template>
        </xslt:if>
      </xslt:for-each>
    </xslt:if>
    <!-- 4. -->
    <xslt:if test="$CONVERT_INDEXES = '0' and @unique = 'no'">
      <xslt:call-template name="exclude"><xslt:with-param name="object" select="$id"/></xslt:call-template>
    </xslt:if>
    <!-- 5. Drop script. -->
    <xslt:if test="$GENERATE_DROP_INDEX != '0' and dbinfo:GetOption($id, 'Exclude') != '1' and not(@drop_index_generated = 'yes') and dbinfo:GetAtribute($id, 'drop_index_generated') != 'yes' and $destDB != 'MSSQL'">
      <xslt:variable name="s" select="dbinfo:CreateScriptObject('DropIndex')"/>
      <xslt:value-of select="dbinfo:AddAtribute($s, 'schema', string($table/@schema))"/>
      <xslt:value-of select="dbinfo:AddAtribute($s, 'table', string($table/@name))"/>
      <xslt:value-of select="dbinfo:AddAtribute($s, 'index', string(@name))"/>
      <xslt:value-of select="dbinfo:AddScriptToTable($tableId, $s)"/>
      <xslt:value-of select="dbinfo:AddDepend($id, $s, 0)"/>
      <xslt:value-of select="dbinfo:AddDepend($s, $tableId, 1)"/>
      <xslt:value-of select="dbinfo:AddDepend($s, $data, 2)"/>
      <xslt:value-of select="dbinfo:AddAtribute($id, 'drop_index_generated', 'yes')"/>
    </xslt:if>
    <!-- 6. Spatial columns. -->
    <xslt:for-each select="ON">
      <xslt:variable name="column" select="$table/Columns/Column[@name = current()/@name][1]"/>
      <xslt:if test="contains($column/DataType/@name, 'SDO_GEOMETRY')">
        <xslt:value-of select="dbinfo:AddAtribute($id, 'sdo_geometry', '1')"/>
        <xslt:if test="$column/@geometry_type = '0'">
          <xslt:value-of select="dbinfo:AddAtribute($id, 'geometry_type', '0')"/>
        </xslt:if>
      </xslt:if>
    </xslt:for-each>
    <!-- 7. -->
    <xslt:if test="$NOT_GENERATE_INDEX = '1'">
      <xslt:call-template name="exclude"><xslt:with-param name="object" select="$id"/></xslt:call-template>
    </xslt:if>
    <!-- 8. Long columns cannot be indexed. -->
    <xslt:if test="($destDB = 'DB2' or $destDB = 'HiRDB' or $destDB = 'SAPHANA') and $table/Columns/Column[@name = $index/ON/@name]/DataType[number(@length) &gt; 255]">
      <xslt:call-template name="exclude"><xslt:with-param name="object" select="$id"/></xslt:call-template>
    </xslt:if>
  </xslt:template>

  <!-- A table's element as its body XML holds it, else as the document does. -->
  <xslt:template name="index-before">
    <xslt:param name="fk"/>
    <xslt:param name="table"/>
    <xslt:param name="columns"/>
    <xslt:param name="name"/>
    <xslt:variable name="body" select="dbinfo:NodeSet(dbinfo:GetOption(string($table/@id), 'BodyXML'))"/>
    <xslt:variable name="element" select="$body/Table | $table[not($body/Table)]"/>
    <xslt:variable name="listed"><xslt:for-each select="$columns"><xslt:value-of select="concat(., '|')"/></xslt:for-each></xslt:variable>
    <xslt:variable name="found">
      <!-- MySQL takes a key or index whose leading columns are the key's as the key's index; the
           key waits for it. -->
      <xslt:variable name="count" select="count($columns)"/>
      <xslt:for-each select="$element//PrimaryKey | $element//UniqueConstraint">
        <xslt:variable name="keyed"><xslt:for-each select="REFERENCE[position() &lt;= $count]"><xslt:value-of select="concat(@column, '|')"/></xslt:for-each></xslt:variable>
        <xslt:if test="string($keyed) = string($listed)">
          <xslt:if test="self::UniqueConstraint"><xslt:value-of select="dbinfo:AddDepend(string($fk), string(@id), 0)"/></xslt:if>
          <xslt:text>1</xslt:text>
        </xslt:if>
      </xslt:for-each>
      <xslt:for-each select="$element//Index">
        <xslt:variable name="on"><xslt:for-each select="ON[position() &lt;= $count]"><xslt:value-of select="concat(@name, '|')"/></xslt:for-each></xslt:variable>
        <xslt:if test="string($on) = string($listed) and not(ON[position() &lt;= $count][string(@prefix) != '' or @expr = 'yes']) and not(@method = 'fulltext' or @method = 'spatial')">
          <xslt:value-of select="dbinfo:AddDepend(string($fk), string(@id), 0)"/>
          <xslt:value-of select="dbinfo:SetOption(string(@id), 'SplitElementP', '0')"/>
          <xslt:text>1</xslt:text>
        </xslt:if>
      </xslt:for-each>
    </xslt:variable>
    <xslt:if test="string($found) = ''">
      <xslt:variable name="i" select="dbinfo:CreateScriptObject('Index')"/>
      <xslt:value-of select="dbinfo:AddAtribute($i, 'schema', string($table/@schema))"/>
      <xslt:value-of select="dbinfo:AddAtribute($i, 'object', string($table/@name))"/>
      <xslt:value-of select="dbinfo:AddAtribute($i, 'name', string($name))"/>
      <xslt:value-of select="dbinfo:AddAtribute($i, 'unique', 'no')"/>
      <xslt:for-each select="$columns">
        <xslt:variable name="on" select="dbinfo:CreateScriptObject('ON')"/>
        <xslt:value-of select="dbinfo:AddAtribute($on, 'name', string(.))"/>
        <xslt:value-of select="dbinfo:AddChildObject($i, $on)"/>
      </xslt:for-each>
      <xslt:value-of select="dbinfo:AddScriptToTable(string($table/@id), $i)"/>
      <xslt:value-of select="dbinfo:AddDepend(string($fk), $i, 0)"/>
      <xslt:value-of select="dbinfo:AddDepend($i, string($table/@id), 0)"/>
      <xslt:value-of select="dbinfo:SetOption($i, 'SplitElementP', '0')"/>
      <xslt:text>2</xslt:text>
    </xslt:if>
  </xslt:template>

  <xslt:template name="unique-before">
    <xslt:param name="fk"/>
    <xslt:param name="table"/>
    <xslt:param name="columns"/>
    <xslt:param name="name"/>
    <xslt:variable name="body" select="dbinfo:NodeSet(dbinfo:GetOption(string($table/@id), 'BodyXML'))"/>
    <xslt:variable name="element" select="$body/Table | $table[not($body/Table)]"/>
    <xslt:variable name="count" select="count($columns)"/>
    <xslt:variable name="hits" select="($element//UniqueConstraint | $element//PrimaryKey)[count(REFERENCE) = $count and not(REFERENCE[not(@column = $columns)])]"/>
    <xslt:for-each select="$hits">
      <xslt:value-of select="dbinfo:AddDepend(string($fk), string(@id), 0)"/>
      <xslt:value-of select="dbinfo:SetOption(string(@id), 'SplitElementP', '0')"/>
    </xslt:for-each>
    <xslt:if test="not($hits)">
      <xslt:variable name="u" select="dbinfo:CreateScriptObject('UniqueConstraint')"/>
      <xslt:value-of select="dbinfo:AddAtribute($u, 'schema', string($table/@schema))"/>
      <xslt:value-of select="dbinfo:AddAtribute($u, 'object', string($table/@name))"/>
      <xslt:value-of select="dbinfo:AddAtribute($u, 'name', string($name))"/>
      <xslt:for-each select="$columns">
        <xslt:variable name="ref" select="dbinfo:CreateScriptObject('REFERENCE')"/>
        <xslt:value-of select="dbinfo:AddAtribute($ref, 'column', string(.))"/>
        <xslt:value-of select="dbinfo:AddChildObject($u, $ref)"/>
      </xslt:for-each>
      <xslt:value-of select="dbinfo:AddScriptToTable(string($table/@id), $u)"/>
      <xslt:value-of select="dbinfo:AddDepend(string($fk), $u, 0)"/>
      <xslt:value-of select="dbinfo:AddDepend($u, string($table/@id), 0)"/>
      <xslt:value-of select="dbinfo:SetOption($u, 'SplitElementP', '0')"/>
    </xslt:if>
  </xslt:template>

  <!-- ===== ForeignKey ===== -->
  <xslt:template match="ForeignKey">
    <xslt:variable name="id" select="string(@id)"/>
    <xslt:variable name="fk" select="."/>
    <xslt:variable name="table" select="ancestor::Table[1]"/>
    <xslt:variable name="tableId" select="string($table/@id)"/>
    <!-- The referenced table: looked up in $all runs, which keep its id for the single-object runs. -->
    <xslt:variable name="saved" select="dbinfo:RestoreNode(substring(dbinfo:GetOption($id, 'DependReferenced'), 1 div not($all)))/Table"/>
    <!-- A key without the referenced table's schema (MySQL) refers to its own table's schema, which
         a table selected by its qualified name holds. -->
    <xslt:variable name="refSchema" select="concat(string(@ref_schema), substring(string($table/@schema), 1 div (string(@ref_schema) = '')))"/>
    <xslt:variable name="R" select="(key('tablesByName', concat($refSchema, '.', $fk/@ref_table))[$all] | $saved[not($all)])[@name = $fk/@ref_table and @schema = $refSchema][1]"/>
    <xslt:if test="$all">
      <xslt:value-of select="dbinfo:SetOption($id, 'DependReferenced', string($R/@id))"/>
    </xslt:if>
    <xslt:variable name="self" select="string(@ref_table) = string(@fk_table) and string(@ref_schema) = string(@fk_schema)"/>
    <!-- 1. -->
    <xslt:value-of select="dbinfo:AddDepend($id, $tableId, 0)"/>
    <xslt:value-of select="dbinfo:AddDepend($id, string($table//PrimaryKey[1]/@id), 1)"/>
    <!-- 2. The referenced table comes first. -->
    <xslt:if test="$all and $R">
      <xslt:value-of select="dbinfo:AddDepend($id, string($R/@id), 0)"/>
      <xslt:value-of select="dbinfo:AddDepend($tableId, string($R/@id), 1)"/>
      <xslt:if test="$R//PrimaryKey">
        <xslt:value-of select="dbinfo:AddDepend($id, string($R//PrimaryKey[1]/@id), 0)"/>
      </xslt:if>
      <xslt:if test="$R//TableData and not($self)">
        <xslt:value-of select="dbinfo:AddDepend($id, string($R//TableData[1]/@id), 0)"/>
      </xslt:if>
    </xslt:if>
    <!-- 3. Indexes for the key (MySQL, Ingres). -->
    <xslt:if test="$destMySQL and not(@indexes_generated = '1') and dbinfo:GetAtribute($id, 'indexes_generated') != '1'">
      <xslt:value-of select="dbinfo:AddAtribute($id, 'indexes_generated', '1')"/>
      <xslt:variable name="first">
        <xslt:call-template name="index-before">
          <xslt:with-param name="fk" select="$id"/>
          <xslt:with-param name="table" select="$table"/>
          <xslt:with-param name="columns" select="REFERENCE/@column"/>
          <xslt:with-param name="name" select="concat(@fk_name, 'Idx')"/>
        </xslt:call-template>
      </xslt:variable>
      <!-- A key on its own table's same columns has its index already. -->
      <xslt:variable name="ownColumns"><xslt:for-each select="REFERENCE"><xslt:value-of select="@column"/></xslt:for-each></xslt:variable>
      <xslt:variable name="refColumns"><xslt:for-each select="REFERENCE"><xslt:value-of select="@ref_column"/></xslt:for-each></xslt:variable>
      <xslt:if test="$R and not($self and string($ownColumns) = string($refColumns))">
        <xslt:call-template name="index-before">
          <xslt:with-param name="fk" select="$id"/>
          <xslt:with-param name="table" select="$R"/>
          <xslt:with-param name="columns" select="REFERENCE/@ref_column"/>
          <xslt:with-param name="name" select="concat(@fk_name, 'Idx', string($first))"/>
        </xslt:call-template>
      </xslt:if>
    </xslt:if>
    <!-- 4. A unique constraint on the referenced columns. -->
    <xslt:if test="($destDB = 'INFORMIX' or $destDB = 'ORA' or ($sourceMySQL and $destDB = 'MSSQL')) and $R and not(@unique_generated = '1') and dbinfo:GetAtribute($id, 'unique_generated') != '1'">
      <xslt:value-of select="dbinfo:AddAtribute($id, 'unique_generated', '1')"/>
      <xslt:variable name="refColumns" select="REFERENCE/@ref_column"/>
      <xslt:variable name="found" select="string($R//Index[@unique = 'yes'][count(ON) = count($refColumns) and not(ON[not(@name = $refColumns)])][1]/@name)"/>
      <xslt:variable name="null" select="'`NULL`'"/>
      <xslt:variable name="name">
        <xslt:choose>
          <xslt:when test="$found != '' and not($sourceMySQL and $found = $null)"><xslt:value-of select="$found"/></xslt:when>
          <xslt:when test="$sourceMySQL and (string(@fk_name) = $null or $found = $null)"><xslt:value-of select="concat('Unq', $id)"/></xslt:when>
          <xslt:otherwise><xslt:value-of select="concat(@fk_name, 'Unq')"/></xslt:otherwise>
        </xslt:choose>
      </xslt:variable>
      <xslt:call-template name="unique-before">
        <xslt:with-param name="fk" select="$id"/>
        <xslt:with-param name="table" select="$R"/>
        <xslt:with-param name="columns" select="$refColumns"/>
        <xslt:with-param name="name" select="string($name)"/>
      </xslt:call-template>
    </xslt:if>
    <!-- 5. Differing values of a one-column character key. -->
    <xslt:if test="count(REFERENCE) = 1">
      <xslt:variable name="column" select="$table/Columns/Column[@name = $fk/REFERENCE/@column][1]"/>
      <xslt:if test="contains(translate($column/DataType/@name, 'char', 'CHAR'), 'CHAR')">
        <xslt:variable name="own"><xslt:call-template name="full-name"><xslt:with-param name="schema" select="$table/@schema"/><xslt:with-param name="object" select="$table/@name"/></xslt:call-template></xslt:variable>
        <xslt:variable name="referenced"><xslt:call-template name="full-name"><xslt:with-param name="schema" select="@ref_schema"/><xslt:with-param name="object" select="@ref_table"/></xslt:call-template></xslt:variable>
        <xslt:variable name="rows" select="dbinfo:NodeSet(dbinfo:GetDiffData(string($own), string($referenced), string(REFERENCE/@column), string(REFERENCE/@ref_column)))"/>
        <xslt:for-each select="$rows//Row">
          <xslt:value-of select="dbinfo:AddDataCorelation(string($column/@id), string(@cur), string(@ref))"/>
        </xslt:for-each>
      </xslt:if>
    </xslt:if>
    <!-- 6. Data types along the key. -->
    <xslt:if test="$all and $destDB != 'ORA'">
      <xslt:call-template name="key-data-types"><xslt:with-param name="fk" select="."/></xslt:call-template>
    </xslt:if>
  </xslt:template>

  <xslt:template name="key-data-types">
    <xslt:param name="fk"/>
    <xslt:variable name="fkTable" select="key('tablesByName', concat($fk/@fk_schema, '.', $fk/@fk_table))[@name = $fk/@fk_table and @schema = $fk/@fk_schema]"/>
    <xslt:variable name="table" select="$fkTable[1] | $fk/ancestor::Table[1][not($fkTable)]"/>
    <xslt:variable name="refSchema" select="concat(string($fk/@ref_schema), substring(string($table/@schema), 1 div (string($fk/@ref_schema) = '')))"/>
    <xslt:variable name="R" select="key('tablesByName', concat($refSchema, '.', $fk/@ref_table))[@name = $fk/@ref_table and @schema = $refSchema][1]"/>
    <xslt:for-each select="$fk/REFERENCE">
      <xslt:variable name="reference" select="."/>
      <xslt:variable name="own" select="$table/Columns/Column[@name = $reference/@column][1]"/>
      <xslt:variable name="referenced" select="$R/Columns/Column[@name = $reference/@ref_column][1]"/>
      <xslt:value-of select="dbinfo:SetDatatypeInfo(string($referenced/@id), string($own/@id))"/>
      <xslt:if test="($sourceDB = 'DB2' or $sourceDB = 'SAPHANA' or $sourceDB = 'HiRDB') and $destMySQL and dbinfo:MakeUpper(string($own/DataType/@name)) = 'TIMESTAMP' and dbinfo:MakeUpper(string($referenced/@default)) = 'CURRENT TIMESTAMP'">
        <xslt:value-of select="dbinfo:AddAtribute(string($own/@id), 'TimeDef', '1')"/>
      </xslt:if>
      <xslt:for-each select="key('keysByReferenced', concat($fk/@fk_schema, '.', $fk/@fk_table))[@ref_table = $fk/@fk_table and @ref_schema = $fk/@fk_schema and REFERENCE/@ref_column = $reference/@column and string(@fk_name) != string($fk/@fk_name) and not(@FkDt = '1')]">
        <xslt:if test="dbinfo:GetAtribute(string(@id), 'FkDt') != '1'">
          <xslt:value-of select="dbinfo:AddAtribute(string(@id), 'FkDt', '1')"/>
          <xslt:call-template name="key-data-types"><xslt:with-param name="fk" select="."/></xslt:call-template>
        </xslt:if>
      </xslt:for-each>
    </xslt:for-each>
  </xslt:template>

  <!-- ===== PrimaryKey, UniqueConstraint ===== -->
  <xslt:template match="PrimaryKey | UniqueConstraint">
    <xslt:variable name="id" select="string(@id)"/>
    <xslt:variable name="key" select="."/>
    <xslt:variable name="table" select="ancestor::Table[1]"/>
    <xslt:variable name="tableId" select="string($table/@id)"/>
    <xslt:value-of select="dbinfo:AddDepend($id, $tableId, 0)"/>
    <!-- A key on the identity column goes into CREATE TABLE: the primary key, else the first unique
         key on it; the others stay statements of their own. -->
    <xslt:variable name="inCreate" select="dbinfo:GetDatabaseParamValue('ConstraintsForIdentityInCreateTable')"/>
    <xslt:if test="($inCreate != '' and $inCreate != '0') or $destMySQL">
      <xslt:variable name="identities">
        <xslt:for-each select="$table/Columns/Column">
          <xslt:variable name="identity"><xslt:call-template name="is-identity"><xslt:with-param name="column" select="."/></xslt:call-template></xslt:variable>
          <xslt:if test="string($identity) = '1'"><xslt:value-of select="concat('&#10;', dbinfo:MakeUpper(string(@name)))"/></xslt:if>
        </xslt:for-each>
      </xslt:variable>
      <xslt:variable name="first" select="substring-before(concat(substring-after(string($identities), '&#10;'), '&#10;'), '&#10;')"/>
      <xslt:variable name="onIdentity" select="$table//PrimaryKey[REFERENCE[dbinfo:MakeUpper(string(@column)) = $first]] | $table//UniqueConstraint[REFERENCE[dbinfo:MakeUpper(string(@column)) = $first]]"/>
      <xslt:variable name="inline" select="($onIdentity[self::PrimaryKey] | $onIdentity[self::UniqueConstraint][not($onIdentity[self::PrimaryKey])][1])[1]"/>
      <xslt:if test="$first != '' and generate-id($inline) = generate-id($key)">
        <xslt:call-template name="exclude"><xslt:with-param name="object" select="$id"/></xslt:call-template>
      </xslt:if>
    </xslt:if>
    <!-- An index for the key. -->
    <xslt:if test="dbinfo:GetDatabaseParamValue('PK_UNIQUE_INDEXES') = '1'">
      <xslt:variable name="columns"><xslt:for-each select="REFERENCE"><xslt:value-of select="@column"/></xslt:for-each></xslt:variable>
      <xslt:variable name="same">
        <xslt:for-each select="$table//Index[count(ON) = count($key/REFERENCE)]">
          <xslt:variable name="on"><xslt:for-each select="ON"><xslt:value-of select="@name"/></xslt:for-each></xslt:variable>
          <xslt:if test="string($on) = string($columns)">1</xslt:if>
        </xslt:for-each>
      </xslt:variable>
      <xslt:if test="string($same) = ''">
        <xslt:variable name="i" select="dbinfo:CreateScriptObject('Index')"/>
        <xslt:value-of select="dbinfo:AddAtribute($i, 'schema', string($table/@schema))"/>
        <xslt:value-of select="dbinfo:AddAtribute($i, 'object', string($table/@name))"/>
        <xslt:choose>
          <xslt:when test="self::PrimaryKey"><xslt:value-of select="dbinfo:AddAtribute($i, 'name', 'MGI_PK')"/></xslt:when>
          <xslt:otherwise><xslt:value-of select="dbinfo:AddAtribute($i, 'name', concat('MGI_', @name))"/></xslt:otherwise>
        </xslt:choose>
        <xslt:value-of select="dbinfo:AddAtribute($i, 'unique', 'no')"/>
        <xslt:for-each select="REFERENCE">
          <xslt:variable name="on" select="dbinfo:CreateScriptObject('ON')"/>
          <xslt:value-of select="dbinfo:AddAtribute($on, 'name', string(@column))"/>
          <xslt:value-of select="dbinfo:AddChildObject($i, $on)"/>
        </xslt:for-each>
        <xslt:value-of select="dbinfo:AddScriptToTable($tableId, $i)"/>
        <xslt:value-of select="dbinfo:AddDepend($i, $tableId, 0)"/>
      </xslt:if>
    </xslt:if>
  </xslt:template>

  <!-- ===== CheckConstraint, Comment, RuleBinding ===== -->
  <xslt:template match="CheckConstraint">
    <xslt:variable name="table" select="ancestor::Table[1]"/>
    <xslt:value-of select="dbinfo:AddDepend(string(@id), string($table/@id), 0)"/>
    <xslt:if test="$CONVERT_CHECK_CONSTRAINTS = '0'">
      <xslt:call-template name="exclude"><xslt:with-param name="object" select="@id"/></xslt:call-template>
    </xslt:if>
    <xslt:value-of select="dbinfo:AddDepend(string(@id), string($table//PrimaryKey[1]/@id), 2)"/>
  </xslt:template>

  <xslt:template match="Comment">
    <xslt:variable name="id" select="string(@id)"/>
    <xslt:variable name="table" select="ancestor::Table[1]"/>
    <xslt:value-of select="dbinfo:AddDepend($id, string($table/@id), 0)"/>
    <xslt:if test="$sourceDB = 'MSSQL' or $sourceDB = 'SYBASE' or $sourceDB = 'SYBASE_ASE' or $sourceDB = 'ORA' or $sourceDB = 'DB2' or $sourceDB = 'SAPHANA' or $sourceDB = 'HiRDB' or $sourceMySQL">
      <xslt:call-template name="exclude"><xslt:with-param name="object" select="$id"/></xslt:call-template>
    </xslt:if>
    <xslt:for-each select="$table//SqlScripts/*[@id and not(self::Comment)]">
      <xslt:value-of select="dbinfo:AddDepend(string(@id), $id, 3)"/>
    </xslt:for-each>
  </xslt:template>

  <xslt:template match="RuleBinding">
    <xslt:value-of select="dbinfo:AddDepend(string(@id), string(ancestor::Table[1]/@id), 0)"/>
  </xslt:template>

  <!-- ===== TableData ===== -->
  <xslt:template match="TableData">
    <xslt:variable name="id" select="string(@id)"/>
    <xslt:variable name="table" select="ancestor::Table[1]"/>
    <xslt:value-of select="dbinfo:AddDepend($id, string($table/@id), 0)"/>
    <xslt:variable name="scripts" select="$table//SqlScripts/*[@id]"/>
    <xslt:for-each select="$scripts[not(self::Index or self::PrimaryKey or (self::ForeignKey and string(@ref_table) = string(@fk_table) and string(@ref_schema) = string(@fk_schema)))]">
      <xslt:choose>
        <xslt:when test="$MIGRATION_SEQUENCE = '1'"><xslt:value-of select="dbinfo:AddDepend(string(@id), $id, 3)"/></xslt:when>
        <xslt:when test="$MIGRATION_SEQUENCE = '2'"><xslt:value-of select="dbinfo:AddDepend($id, string(@id), 2)"/></xslt:when>
        <xslt:otherwise><xslt:value-of select="dbinfo:AddDepend($id, string(@id), 3)"/></xslt:otherwise>
      </xslt:choose>
    </xslt:for-each>
    <xslt:for-each select="$scripts[self::Index]">
      <xslt:value-of select="dbinfo:AddDepend(string(@id), $id, 2)"/>
    </xslt:for-each>
    <xslt:for-each select="$scripts[self::PrimaryKey] | $scripts[self::ForeignKey and string(@ref_table) = string(@fk_table) and string(@ref_schema) = string(@fk_schema)]">
      <xslt:choose>
        <xslt:when test="$MIGRATION_SEQUENCE = '0' or $MIGRATION_SEQUENCE = '2'"><xslt:value-of select="dbinfo:AddDepend($id, string(@id), 0)"/></xslt:when>
        <xslt:otherwise><xslt:value-of select="dbinfo:AddDepend(string(@id), $id, 1)"/></xslt:otherwise>
      </xslt:choose>
    </xslt:for-each>
  </xslt:template>
</xslt:stylesheet>

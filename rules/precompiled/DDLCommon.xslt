<?xml version="1.0"?>
<xslt:stylesheet version="1.0" xmlns:xslt="http://www.w3.org/1999/XSL/Transform" xmlns:dbinfo="urn:DatabaseInfo" exclude-result-prefixes="dbinfo">
  <!-- Table DDL for a target, one generic set. Each top-level table statement of the tree (CREATE
       TABLE, ALTER TABLE ... ADD a key or check, CREATE INDEX, COMMENT ON, DROP TABLE, DROP INDEX)
       is written anew for the target from the source's facts of its table (GetTableColumns); any
       other statement and any other tree pass through unchanged. The importing file names the
       target: $ddl.target ('pg', 'mysql' or 'ansi'), $ddl.open and $ddl.close (its identifier
       delimiters). -->
  <xslt:import href="GenerateDDL.xslt"/>

  <xslt:param name="Options"/>
  <xslt:param name="tr_schema"/>
  <xslt:param name="tr_object"/>
  <xslt:param name="tr_id"/>

  <xslt:variable name="ddl.source" select="dbinfo:GetSourceDatabase()"/>
  <xslt:variable name="ddl.sourceDialect">
    <xslt:choose>
      <xslt:when test="$ddl.source = 'POSTGRESQL' or $ddl.source = 'GREENPLUM' or starts-with($ddl.source, 'ENTERPRISEDB')">pg</xslt:when>
      <xslt:when test="$ddl.source = 'MySQL'">mysql</xslt:when>
      <xslt:otherwise>ansi</xslt:otherwise>
    </xslt:choose>
  </xslt:variable>
  <xslt:variable name="ddl.sd" select="dbinfo:GetStatementDelimiter()"/>
  <xslt:variable name="ddl.options" select="$Options/Settings/Options/Option[@section = 'DDL']"/>
  <xslt:variable name="ddl.project" select="$Options/Settings/Options/Option[@name = 'PROJECTFILE']//SelectedObjects//Table"/>
  <xslt:variable name="ddl.plain" select="'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_'"/>
  <xslt:variable name="ddl.upper" select="'ABCDEFGHIJKLMNOPQRSTUVWXYZ'"/>
  <!-- The characters of a name written without delimiters. A PostgreSQL name with a capital came
       delimited (unquoted it would be folded): to PostgreSQL it stays so. -->
  <xslt:variable name="ddl.plainWord" select="concat(substring('abcdefghijklmnopqrstuvwxyz0123456789_', 1, 37 * number($ddl.target = 'pg' and $ddl.sourceDialect = 'pg')), substring($ddl.plain, 1, 63 * number(not($ddl.target = 'pg' and $ddl.sourceDialect = 'pg'))))"/>
  <!-- The words PostgreSQL reserves even as column names: written delimited. -->
  <xslt:variable name="ddl.pgReserved" select="'|ALL|ANALYSE|ANALYZE|AND|ANY|ARRAY|AS|ASC|ASYMMETRIC|AUTHORIZATION|BINARY|BOTH|CASE|CAST|CHECK|COLLATE|COLLATION|COLUMN|CONCURRENTLY|CONSTRAINT|CREATE|CROSS|CURRENT_CATALOG|CURRENT_DATE|CURRENT_ROLE|CURRENT_SCHEMA|CURRENT_TIME|CURRENT_TIMESTAMP|CURRENT_USER|DEFAULT|DEFERRABLE|DESC|DISTINCT|DO|ELSE|END|EXCEPT|FALSE|FETCH|FOR|FOREIGN|FREEZE|FROM|FULL|GRANT|GROUP|HAVING|ILIKE|IN|INITIALLY|INNER|INTERSECT|INTO|IS|ISNULL|JOIN|LATERAL|LEADING|LEFT|LIKE|LIMIT|LOCALTIME|LOCALTIMESTAMP|NATURAL|NOT|NOTNULL|NULL|OFFSET|ON|ONLY|OR|ORDER|OUTER|OVERLAPS|PLACING|PRIMARY|REFERENCES|RETURNING|RIGHT|SELECT|SESSION_USER|SIMILAR|SOME|SYMMETRIC|SYSTEM_USER|TABLE|TABLESAMPLE|THEN|TO|TRAILING|TRUE|UNION|UNIQUE|USER|USING|VARIADIC|VERBOSE|WHEN|WHERE|WINDOW|WITH|'"/>
  <xslt:variable name="ddl.lower" select="'abcdefghijklmnopqrstuvwxyz'"/>

  <!-- What a target takes. Identity columns: 'auto_increment' (MySQL), 'generated' (GENERATED ...
       AS IDENTITY (START WITH s INCREMENT BY i)), 'identity' (IDENTITY(s,i)), 'sybase' (IDENTITY,
       starting at 1), 'counter' (Access: COUNTER(s,i) as the type), 'serial' (Informix: SERIAL(s)
       as the type), 'none'. -->
  <xslt:variable name="ddl.identityForm">
    <xslt:choose>
      <xslt:when test="$ddl.target = 'mysql'">auto_increment</xslt:when>
      <xslt:when test="contains('|pg|oracle|db2|hana|teradata|ingres|neoview|nonstop|', concat('|', $ddl.target, '|'))">generated</xslt:when>
      <xslt:when test="$ddl.target = 'mssql' or $ddl.target = 'vertica'">identity</xslt:when>
      <xslt:when test="$ddl.target = 'sybase'">sybase</xslt:when>
      <xslt:when test="$ddl.target = 'access'">counter</xslt:when>
      <xslt:when test="$ddl.target = 'informix'">serial</xslt:when>
      <xslt:otherwise>none</xslt:otherwise>
    </xslt:choose>
  </xslt:variable>
  <!-- Generated columns a target writes as such from a source of its own product: 'pg' (PostgreSQL:
       GENERATED ALWAYS AS (...) STORED), 'mysql' (AS (...) VIRTUAL or PERSISTENT); '' (a plain
       column). The export leaves their values out then. -->
  <xslt:variable name="ddl.dest" select="dbinfo:GetDestDatabase()"/>
  <xslt:variable name="ddl.generatedForm">
    <xslt:choose>
      <xslt:when test="$ddl.dest = 'POSTGRESQL'">pg</xslt:when>
      <xslt:when test="$ddl.dest = 'MySQL'">mysql</xslt:when>
    </xslt:choose>
  </xslt:variable>
  <!-- Comments: 'inline' (MySQL, inside CREATE TABLE), 'comment-on' (COMMENT ON ... IS),
       'extended-property' (SQL Server's MS_Description), 'none' (reported). -->
  <xslt:variable name="ddl.commentForm">
    <xslt:choose>
      <xslt:when test="$ddl.target = 'mysql'">inline</xslt:when>
      <xslt:when test="contains('|pg|oracle|db2|hana|teradata|ingres|netezza|vertica|hirdb|', concat('|', $ddl.target, '|'))">comment-on</xslt:when>
      <xslt:when test="$ddl.target = 'mssql'">extended-property</xslt:when>
      <xslt:otherwise>none</xslt:otherwise>
    </xslt:choose>
  </xslt:variable>
  <!-- The foreign-key rules a target takes, per event ("|RULE|..."); a rule outside the list is
       reported (NO ACTION and RESTRICT alike are the default where none is written). -->
  <xslt:variable name="ddl.deleteRules">
    <xslt:choose>
      <xslt:when test="$ddl.target = 'mysql'">|CASCADE|RESTRICT|SET NULL|NO ACTION|</xslt:when>
      <xslt:when test="$ddl.target = 'oracle'">|CASCADE|SET NULL|</xslt:when>
      <xslt:when test="$ddl.target = 'mssql'">|CASCADE|SET NULL|SET DEFAULT|NO ACTION|</xslt:when>
      <xslt:when test="$ddl.target = 'db2' or $ddl.target = 'ingres' or $ddl.target = 'pervasive'">|CASCADE|SET NULL|RESTRICT|NO ACTION|</xslt:when>
      <xslt:when test="$ddl.target = 'informix'">|CASCADE|</xslt:when>
      <xslt:when test="$ddl.target = 'access'">|CASCADE|SET NULL|</xslt:when>
      <xslt:when test="contains('|sybase|teradata|neoview|nonstop|netezza|vertica|hirdb|ants|', concat('|', $ddl.target, '|'))">|</xslt:when>
      <xslt:otherwise>|CASCADE|RESTRICT|SET NULL|NO ACTION|SET DEFAULT|</xslt:otherwise>
    </xslt:choose>
  </xslt:variable>
  <xslt:variable name="ddl.updateRules">
    <xslt:choose>
      <xslt:when test="$ddl.target = 'mysql'">|CASCADE|RESTRICT|SET NULL|NO ACTION|</xslt:when>
      <xslt:when test="$ddl.target = 'oracle' or $ddl.target = 'informix'">|</xslt:when>
      <xslt:when test="$ddl.target = 'mssql'">|CASCADE|SET NULL|SET DEFAULT|NO ACTION|</xslt:when>
      <xslt:when test="$ddl.target = 'db2' or $ddl.target = 'ingres' or $ddl.target = 'pervasive'">|RESTRICT|NO ACTION|</xslt:when>
      <xslt:when test="$ddl.target = 'access'">|CASCADE|SET NULL|</xslt:when>
      <xslt:when test="contains('|sybase|teradata|neoview|nonstop|netezza|vertica|hirdb|ants|', concat('|', $ddl.target, '|'))">|</xslt:when>
      <xslt:otherwise>|CASCADE|RESTRICT|SET NULL|NO ACTION|SET DEFAULT|</xslt:otherwise>
    </xslt:choose>
  </xslt:variable>
  <!-- The target's unbounded text, for values it has no type for. -->
  <xslt:variable name="ddl.longText">
    <xslt:choose>
      <xslt:when test="$ddl.target = 'mysql'">LONGTEXT</xslt:when>
      <xslt:when test="contains('|oracle|db2|teradata|', concat('|', $ddl.target, '|'))">CLOB</xslt:when>
      <xslt:when test="$ddl.target = 'hana'">NCLOB</xslt:when>
      <xslt:when test="$ddl.target = 'mssql'">VARCHAR(MAX)</xslt:when>
      <xslt:when test="contains('|ingres|vertica|solid|', concat('|', $ddl.target, '|'))">LONG VARCHAR</xslt:when>
      <xslt:when test="$ddl.target = 'pervasive'">LONGVARCHAR</xslt:when>
      <xslt:when test="$ddl.target = 'access'">LONGTEXT</xslt:when>
      <xslt:when test="$ddl.target = 'netezza'">VARCHAR(64000)</xslt:when>
      <xslt:when test="contains('|neoview|nonstop|hirdb|', concat('|', $ddl.target, '|'))">VARCHAR(32000)</xslt:when>
      <xslt:otherwise>TEXT</xslt:otherwise>
    </xslt:choose>
  </xslt:variable>
  <!-- Index features: expression keys, a predicate (partial index), deferrable keys, sequences,
       DROP ... IF EXISTS. -->
  <xslt:variable name="ddl.expressionIndexes" select="contains('|pg|oracle|db2|', concat('|', $ddl.target, '|'))"/>
  <xslt:variable name="ddl.partialIndexes" select="$ddl.target = 'pg' or $ddl.target = 'mssql'"/>
  <xslt:variable name="ddl.deferrable" select="$ddl.target = 'pg' or $ddl.target = 'oracle'"/>
  <!-- Targets whose tables have no schema: names are written unqualified. -->
  <xslt:variable name="ddl.schemas" select="$ddl.target != 'mysql' and $ddl.target != 'access'"/>
  <!-- A MySQL target has sequences when it is MariaDB 10.3 or later: its version says so (/TVER:
       MySQL's majors stop below 10, MariaDB's start there), or the source is MySQL (a sequence read
       there was MariaDB's). The minor version is unsigned: unknown is 4294967295. -->
  <xslt:variable name="ddl.targetMajor" select="number(dbinfo:GetTargetDatabaseMajorVersion())"/>
  <xslt:variable name="ddl.targetMinor" select="number(dbinfo:GetTargetDatabaseMinorVersion())"/>
  <xslt:variable name="ddl.mariadb" select="$ddl.target = 'mysql' and ($ddl.sourceDialect = 'mysql' or $ddl.targetMajor &gt; 10 or ($ddl.targetMajor = 10 and $ddl.targetMinor &gt;= 3 and $ddl.targetMinor &lt; 1000))"/>
  <xslt:variable name="ddl.sequences" select="not(contains('|mysql|sybase|teradata|neoview|nonstop|pervasive|access|ants|', concat('|', $ddl.target, '|'))) or $ddl.mariadb"/>
  <xslt:variable name="ddl.ifExists" select="contains('|pg|mysql|ansi|mssql|vertica|informix|', concat('|', $ddl.target, '|'))"/>
  <!-- DROP INDEX names the table: "index ON table" (MySQL, SQL Server, Access, Teradata), "table.index"
       (Sybase); elsewhere the index is named in its schema. -->
  <xslt:variable name="ddl.dropIndexOn" select="contains('|mysql|mssql|access|teradata|', concat('|', $ddl.target, '|'))"/>

  <xslt:template match="@*|node()">
    <xslt:copy><xslt:apply-templates select="@*|node()"/></xslt:copy>
  </xslt:template>

  <xslt:template match="/">
    <xslt:apply-templates/>
  </xslt:template>

  <!-- ======================================================================= options -->

  <!-- "1" when a DDL switch is on; unset options take the given default. -->
  <xslt:template name="ddl.switch">
    <xslt:param name="name"/>
    <xslt:param name="default" select="'1'"/>
    <xslt:variable name="option" select="$ddl.options[@name = $name][1]"/>
    <xslt:variable name="value" select="translate(normalize-space($option/@value), $ddl.lower, $ddl.upper)"/>
    <xslt:choose>
      <xslt:when test="not($option) or $value = ''"><xslt:value-of select="$default"/></xslt:when>
      <xslt:when test="$value = 'TRUE' or $value = 'YES' or $value = 'ON' or (number($value) = number($value) and number($value) != 0)">1</xslt:when>
      <xslt:otherwise>0</xslt:otherwise>
    </xslt:choose>
  </xslt:template>

  <!-- ======================================================================= statements -->

  <xslt:template match="delimited_global_sql_statement[sql_statement]">
    <xslt:variable name="t" select="sql_statement//*[starts-with(name(), 'T__') and not(self::T__SPACE)]"/>
    <xslt:variable name="w1" select="name($t[1])"/>
    <xslt:variable name="w2" select="name($t[2])"/>
    <xslt:variable name="w3" select="name($t[3])"/>
    <xslt:choose>
      <xslt:when test="$w1 = 'T__CREATE' and $w2 = 'T__TABLE'">
        <xslt:call-template name="ddl.statement">
          <xslt:with-param name="kind" select="'Table'"/>
          <xslt:with-param name="t" select="$t"/>
          <xslt:with-param name="first" select="$t[position() &gt; 2][not(contains('|IF|NOT|EXISTS|', concat('|', translate(string(.), $ddl.lower, $ddl.upper), '|')))][1]"/>
        </xslt:call-template>
      </xslt:when>
      <xslt:when test="$w1 = 'T__ALTER' and $w2 = 'T__TABLE'">
        <xslt:call-template name="ddl.statement">
          <xslt:with-param name="kind" select="'Alter'"/>
          <xslt:with-param name="t" select="$t"/>
          <xslt:with-param name="first" select="$t[position() &gt; 2][not(contains('|IF|EXISTS|ONLY|', concat('|', translate(string(.), $ddl.lower, $ddl.upper), '|')))][1]"/>
        </xslt:call-template>
      </xslt:when>
      <xslt:when test="$w1 = 'T__CREATE' and ($w2 = 'T__INDEX' or ($w3 = 'T__INDEX' and ($w2 = 'T__UNIQUE' or contains('|FULLTEXT|SPATIAL|', concat('|', translate(string($t[2]), $ddl.lower, $ddl.upper), '|')))))">
        <xslt:call-template name="ddl.statement">
          <xslt:with-param name="kind" select="'Index'"/>
          <xslt:with-param name="t" select="$t"/>
          <xslt:with-param name="first" select="$t[self::T__ON][1]/following::*[starts-with(name(), 'T__') and not(self::T__SPACE)][not(translate(string(.), $ddl.lower, $ddl.upper) = 'ONLY')][1]"/>
        </xslt:call-template>
      </xslt:when>
      <xslt:when test="$w1 = 'T__COMMENT' and $w2 = 'T__ON' and ($w3 = 'T__TABLE' or $w3 = 'T__COLUMN')">
        <xslt:call-template name="ddl.statement">
          <xslt:with-param name="kind" select="'Comment'"/>
          <xslt:with-param name="t" select="$t"/>
          <xslt:with-param name="first" select="$t[4]"/>
        </xslt:call-template>
      </xslt:when>
      <xslt:when test="$w1 = 'T__DROP' and $w2 = 'T__TABLE'">
        <xslt:call-template name="ddl.statement">
          <xslt:with-param name="kind" select="'DropTable'"/>
          <xslt:with-param name="t" select="$t"/>
          <xslt:with-param name="first" select="$t[position() &gt; 2][not(self::T__IF or self::T__EXISTS)][1]"/>
        </xslt:call-template>
      </xslt:when>
      <xslt:when test="$w1 = 'T__DROP' and $w2 = 'T__INDEX' and $t[self::T__ON]">
        <xslt:call-template name="ddl.statement">
          <xslt:with-param name="kind" select="'DropIndex'"/>
          <xslt:with-param name="t" select="$t"/>
          <xslt:with-param name="first" select="$t[self::T__ON][1]/following::*[starts-with(name(), 'T__') and not(self::T__SPACE)][1]"/>
        </xslt:call-template>
      </xslt:when>
      <xslt:when test="$w1 = 'T__DROP' and $w2 = 'T__INDEX'">
        <!-- DROP INDEX schema.index names no table: the drop script's own attributes do. -->
        <xslt:variable name="parts" select="(sql_statement//qualified_sql_identifier)[1]/sql_identifier"/>
        <xslt:variable name="index"><xslt:call-template name="ddl.unquote"><xslt:with-param name="text" select="normalize-space($parts[last()])"/></xslt:call-template></xslt:variable>
        <xslt:variable name="indexSchema"><xslt:if test="count($parts) &gt; 1"><xslt:call-template name="ddl.unquote"><xslt:with-param name="text" select="normalize-space($parts[1])"/></xslt:call-template></xslt:if></xslt:variable>
        <xslt:variable name="table" select="string(dbinfo:GetAtribute(string($tr_id), 'table'))"/>
        <xslt:variable name="schema">
          <xslt:choose>
            <xslt:when test="$table != ''"><xslt:value-of select="dbinfo:GetAtribute(string($tr_id), 'schema')"/></xslt:when>
            <xslt:otherwise><xslt:value-of select="$indexSchema"/></xslt:otherwise>
          </xslt:choose>
        </xslt:variable>
        <!-- A name the source must delimit is looked up as written. -->
        <xslt:variable name="plainFacts" select="dbinfo:GetTableColumns(string($schema), $table)/descendant-or-self::Table[1][$table != '']"/>
        <xslt:call-template name="ddl.drop-index">
          <xslt:with-param name="facts" select="$plainFacts[Columns/Column] | dbinfo:GetTableColumns(string($schema), concat('&quot;', $table, '&quot;'))/descendant-or-self::Table[1][$table != ''][not($plainFacts/Columns/Column)]"/>
          <xslt:with-param name="schema" select="string($schema)"/>
          <xslt:with-param name="index" select="string($index)"/>
        </xslt:call-template>
      </xslt:when>
      <xslt:when test="$w1 = 'T__CREATE' and $w2 = 'T__SEQUENCE'">
        <xslt:call-template name="ddl.sequence"><xslt:with-param name="t" select="$t"/></xslt:call-template>
      </xslt:when>
      <!-- The owner a PostgreSQL dump gives its objects, and its empty search path: MySQL has
           neither. -->
      <xslt:when test="$ddl.sourceDialect = 'pg' and $ddl.target = 'mysql' and (($w1 = 'T__ALTER' and contains(translate(normalize-space(string(sql_statement)), $ddl.lower, $ddl.upper), ' OWNER TO ')) or ($w1 = 'T__SELECT' and contains(string(sql_statement), 'set_config(')) or ($w1 = 'T__ALTER' and $w2 = 'T__INDEX') or ($w1 = 'T__CREATE' and contains('|EXTENSION|SCHEMA|', concat('|', translate(string($t[2]), $ddl.lower, $ddl.upper), '|'))) or ($w1 = 'T__COMMENT' and $w2 = 'T__ON' and translate(string($t[3]), $ddl.lower, $ddl.upper) = 'EXTENSION'))">
        <xslt:variable name="text" select="normalize-space(string(sql_statement))"/>
        <xslt:variable name="construct">
          <xslt:choose>
            <xslt:when test="$w1 = 'T__SELECT'">session setting</xslt:when>
            <xslt:when test="$w1 = 'T__ALTER' and $w2 = 'T__INDEX'">index</xslt:when>
            <!-- MySQL's tables arrive in the script's database: a schema would be another one. -->
            <xslt:when test="$w1 = 'T__CREATE' and translate(string($t[2]), $ddl.lower, $ddl.upper) = 'SCHEMA'">schema</xslt:when>
            <xslt:when test="$w1 = 'T__CREATE' or $w1 = 'T__COMMENT'">extension</xslt:when>
            <xslt:otherwise>owner</xslt:otherwise>
          </xslt:choose>
        </xslt:variable>
        <xslt:value-of select="substring(dbinfo:CollectUserReport('', '', $text, concat('not converted (', $construct, ')')), 1, 0)"/>
        <xslt:value-of select="concat('/* Migrava: not converted (', $construct, '): ', translate($text, '*', ' '), ' */&#10;')"/>
      </xslt:when>
      <!-- A dump's drop of a view or routine before it is made (mariadb-dump drops its stand-in
           view so): the other server's form, names delimited in its own quotes. -->
      <xslt:when test="$w1 = 'T__DROP' and contains('|VIEW|FUNCTION|PROCEDURE|', concat('|', translate(string($t[2]), $ddl.lower, $ddl.upper), '|')) and (($ddl.sourceDialect = 'pg' and $ddl.target = 'mysql') or ($ddl.sourceDialect = 'mysql' and $ddl.target = 'pg'))">
        <xslt:variable name="word" select="translate(string($t[2]), $ddl.lower, $ddl.upper)"/>
        <xslt:variable name="named" select="$t[position() &gt; 2][not(contains('|IF|EXISTS|', concat('|', translate(string(.), $ddl.lower, $ddl.upper), '|')))][1]"/>
        <xslt:variable name="dotted" select="name($named/following::*[starts-with(name(), 'T__') and not(self::T__SPACE)][1]) = 'T__DOT'"/>
        <xslt:variable name="last" select="$named[not($dotted)] | $named/following::*[starts-with(name(), 'T__') and not(self::T__SPACE)][2][$dotted]"/>
        <xslt:variable name="name"><xslt:call-template name="ddl.unquote"><xslt:with-param name="text" select="string($last)"/></xslt:call-template></xslt:variable>
        <xslt:variable name="schema"><xslt:if test="$dotted"><xslt:call-template name="ddl.unquote"><xslt:with-param name="text" select="string($named)"/></xslt:call-template></xslt:if></xslt:variable>
        <xslt:variable name="kind">
          <xslt:choose>
            <xslt:when test="$word = 'VIEW'">View</xslt:when>
            <xslt:when test="$word = 'FUNCTION'">Function</xslt:when>
            <xslt:otherwise>StoredProcedure</xslt:otherwise>
          </xslt:choose>
        </xslt:variable>
        <xslt:value-of select="concat('DROP ', $word, ' IF EXISTS ')"/>
        <xslt:call-template name="ddl.layout">
          <xslt:with-param name="name" select="dbinfo:TranslateObjectName(string($kind), string($schema), string($name), '', '', '', '', 0, number($ddl.schemas))"/>
        </xslt:call-template>
        <xslt:if test="$ddl.target = 'pg' and $word = 'VIEW'"> CASCADE</xslt:if>
        <xslt:call-template name="ddl.end"/>
      </xslt:when>
      <!-- A sequence's owner or its options, for another server: its sequences, where it has them,
           know no owning column (an owned sequence's column counts by itself there). -->
      <xslt:when test="$w1 = 'T__ALTER' and translate(string($t[2]), $ddl.lower, $ddl.upper) = 'SEQUENCE' and (($ddl.sourceDialect = 'pg' and $ddl.target = 'mysql') or ($ddl.sourceDialect = 'mysql' and $ddl.target = 'pg'))">
        <xslt:variable name="text" select="normalize-space(string(sql_statement))"/>
        <xslt:variable name="name"><xslt:call-template name="ddl.unquote"><xslt:with-param name="text" select="string($t[3 + 2 * number(translate(string($t[4]), '.', '') = '')])"/></xslt:call-template></xslt:variable>
        <xslt:value-of select="substring(dbinfo:CollectUserReport('', string($name), $text, 'not converted (sequence)'), 1, 0)"/>
        <xslt:call-template name="ddl.manual-report"><xslt:with-param name="kind" select="'Sequence'"/><xslt:with-param name="schema" select="''"/><xslt:with-param name="name" select="string($name)"/><xslt:with-param name="construct" select="'sequence'"/></xslt:call-template>
        <xslt:value-of select="concat('/* Migrava: not converted (sequence): ', translate($text, '*', ' '), ' */&#10;')"/>
      </xslt:when>
      <xslt:otherwise>
        <xslt:copy><xslt:apply-templates select="@*|node()"/></xslt:copy>
      </xslt:otherwise>
    </xslt:choose>
  </xslt:template>

  <!-- A last statement without its delimiter (an object's body): a sequence is written for the
       target, anything else is copied. -->
  <xslt:template match="SQL/sql_statement">
    <xslt:variable name="t" select=".//*[starts-with(name(), 'T__') and not(self::T__SPACE)]"/>
    <xslt:choose>
      <!-- The setval after a sequence that ran out: written with the sequence. -->
      <xslt:when test="name($t[1]) = 'T__SELECT' and contains(string(.), 'pg_catalog.setval(') and preceding::sql_statement[1][.//T__SEQUENCE]"/>
      <xslt:when test="name($t[1]) = 'T__CREATE' and name($t[2]) = 'T__SEQUENCE'">
        <xslt:call-template name="ddl.sequence"><xslt:with-param name="t" select="$t"/></xslt:call-template>
      </xslt:when>
      <xslt:otherwise>
        <xslt:copy><xslt:apply-templates select="@*|node()"/></xslt:copy>
      </xslt:otherwise>
    </xslt:choose>
  </xslt:template>

  <!-- Every occurrence of $from in $text replaced by $to. -->
  <xslt:template name="ddl.replace">
    <xslt:param name="text"/>
    <xslt:param name="from"/>
    <xslt:param name="to"/>
    <xslt:choose>
      <xslt:when test="$from != '' and contains($text, $from)">
        <xslt:value-of select="concat(substring-before($text, $from), $to)"/>
        <xslt:call-template name="ddl.replace">
          <xslt:with-param name="text" select="substring-after($text, $from)"/>
          <xslt:with-param name="from" select="$from"/>
          <xslt:with-param name="to" select="$to"/>
        </xslt:call-template>
      </xslt:when>
      <xslt:otherwise><xslt:value-of select="$text"/></xslt:otherwise>
    </xslt:choose>
  </xslt:template>

  <!-- The text of a name token, its delimiters removed and doubled ones undoubled. -->
  <xslt:template name="ddl.unquote">
    <xslt:param name="text"/>
    <xslt:variable name="first" select="substring($text, 1, 1)"/>
    <xslt:choose>
      <xslt:when test="$first = '&quot;' or $first = '`'">
        <xslt:variable name="inner" select="substring($text, 2, string-length($text) - 2)"/>
        <xslt:call-template name="ddl.replace"><xslt:with-param name="text" select="$inner"/><xslt:with-param name="from" select="concat($first, $first)"/><xslt:with-param name="to" select="$first"/></xslt:call-template>
      </xslt:when>
      <xslt:when test="$first = '['">
        <xslt:value-of select="substring($text, 2, string-length($text) - 2)"/>
      </xslt:when>
      <xslt:otherwise><xslt:value-of select="$text"/></xslt:otherwise>
    </xslt:choose>
  </xslt:template>

  <!-- One statement of a table: the table's name from token $first (schema.table or table; a column's
       comment names schema.table.column), its facts, then the target text. -->
  <xslt:template name="ddl.statement">
    <xslt:param name="kind"/>
    <xslt:param name="t"/>
    <xslt:param name="first"/>
    <xslt:variable name="next" select="$first/following::*[starts-with(name(), 'T__') and not(self::T__SPACE)][position() &lt;= 4]"/>
    <xslt:variable name="dots" select="count($next[1][self::T__DOT]) + count($next[1][self::T__DOT]/following::*[starts-with(name(), 'T__') and not(self::T__SPACE)][2][self::T__DOT])"/>
    <xslt:variable name="n1"><xslt:call-template name="ddl.unquote"><xslt:with-param name="text" select="string($first)"/></xslt:call-template></xslt:variable>
    <xslt:variable name="n2"><xslt:call-template name="ddl.unquote"><xslt:with-param name="text" select="string($next[2])"/></xslt:call-template></xslt:variable>
    <xslt:variable name="n3"><xslt:call-template name="ddl.unquote"><xslt:with-param name="text" select="string($next[4])"/></xslt:call-template></xslt:variable>
    <!-- A column's comment names the column last. -->
    <xslt:variable name="column" select="$kind = 'Comment' and name($t[3]) = 'T__COLUMN'"/>
    <xslt:variable name="schema">
      <xslt:if test="($column and $dots = 2) or (not($column) and $dots &gt;= 1)"><xslt:value-of select="$n1"/></xslt:if>
    </xslt:variable>
    <xslt:variable name="table">
      <xslt:choose>
        <xslt:when test="$column and $dots = 2"><xslt:value-of select="$n2"/></xslt:when>
        <xslt:when test="$column"><xslt:value-of select="$n1"/></xslt:when>
        <xslt:when test="$dots &gt;= 1"><xslt:value-of select="$n2"/></xslt:when>
        <xslt:otherwise><xslt:value-of select="$n1"/></xslt:otherwise>
      </xslt:choose>
    </xslt:variable>
    <!-- A name the source delimits is looked up as written first: "CASE" is not the table case. -->
    <xslt:variable name="written" select="string($next[2 * number($dots &gt;= 1 and not($column and $dots = 1))] | $first[not($dots &gt;= 1 and not($column and $dots = 1))])"/>
    <xslt:variable name="writtenFacts" select="dbinfo:GetTableColumns(string($schema), $written)/descendant-or-self::Table[1][starts-with($written, '&quot;') or starts-with($written, '`')]"/>
    <xslt:variable name="plainFacts" select="dbinfo:GetTableColumns(string($schema), string($table))/descendant-or-self::Table[1][not($writtenFacts/Columns/Column)]"/>
    <xslt:variable name="facts" select="$writtenFacts[Columns/Column] | $plainFacts[Columns/Column] | dbinfo:GetTableColumns(string($schema), $written)/descendant-or-self::Table[1][not($writtenFacts/Columns/Column) and not($plainFacts/Columns/Column)]"/>
    <xslt:choose>
      <xslt:when test="not($facts/Columns/Column) and (($ddl.sourceDialect = 'pg' and $ddl.target = 'mysql') or ($ddl.sourceDialect = 'mysql' and $ddl.target = 'pg')) and not($kind = 'Index' and //create_view_statement[T__MATERIALIZED])">
        <!-- Another server's statement without the table's facts (a script file's): marked, as the
             target cannot take the source's types and options. The code stage marks a materialized
             view's indexes. -->
        <xslt:value-of select="substring(dbinfo:CollectUserReport(string($schema), string($table), 'the table is not in the source: its statement is left out', 'not converted (table statement)'), 1, 0)"/>
        <xslt:variable name="text">
          <xslt:call-template name="ddl.replace">
            <xslt:with-param name="text" select="string(sql_statement)"/>
            <xslt:with-param name="from" select="'--Migrava'"/>
            <xslt:with-param name="to" select="'- -Migrava'"/>
          </xslt:call-template>
        </xslt:variable>
        <xslt:choose>
          <xslt:when test="contains($text, '*/') or contains($text, '/*')">
            <xslt:text>/* Migrava: not converted (table statement): */&#10;-- </xslt:text>
            <!-- A carriage return ends a PostgreSQL line comment as a line feed does. -->
            <xslt:call-template name="ddl.replace">
              <xslt:with-param name="text" select="translate(string($text), '&#13;', '&#10;')"/>
              <xslt:with-param name="from" select="'&#10;'"/>
              <xslt:with-param name="to" select="'&#10;-- '"/>
            </xslt:call-template>
            <xslt:text>&#10;</xslt:text>
          </xslt:when>
          <xslt:otherwise>
            <xslt:value-of select="concat('/* Migrava: not converted (table statement): ', $text, ' */&#10;')"/>
          </xslt:otherwise>
        </xslt:choose>
      </xslt:when>
      <xslt:when test="not($facts/Columns/Column)">
        <!-- Without the table's facts the statement stays as it is. -->
        <xslt:value-of select="substring(dbinfo:CollectUserReport(string($schema), string($table), 'the table is not in the source: its statement is kept as written', 'not converted (table statement)'), 1, 0)"/>
        <xslt:copy><xslt:apply-templates select="@*|node()"/></xslt:copy>
      </xslt:when>
      <xslt:when test="$kind = 'Table'">
        <xslt:call-template name="ddl.create-table"><xslt:with-param name="facts" select="$facts"/></xslt:call-template>
        <xslt:if test="$facts/@script = '1'"><xslt:call-template name="ddl.script-keys"><xslt:with-param name="facts" select="$facts"/></xslt:call-template></xslt:if>
        <!-- The checks the drop step turned off stand again before any key is added (MariaDB adds a
             key without them as NO ACTION). -->
        <xslt:if test="$ddl.target = 'mysql' and dbinfo:GetDatabaseParamValue('GENERATE_DROP_TABLE') = '1'">SET FOREIGN_KEY_CHECKS = 1<xslt:call-template name="ddl.end"/></xslt:if>
      </xslt:when>
      <xslt:when test="$kind = 'DropTable'">
        <!-- MySQL drops no table another's key names, nor makes it again while that key stands: the
             checks are off until the table stands again (the keys are made again with their tables). -->
        <xslt:if test="$ddl.target = 'mysql'">SET FOREIGN_KEY_CHECKS = 0<xslt:call-template name="ddl.end"/></xslt:if>
        <xslt:text>DROP TABLE </xslt:text>
        <xslt:if test="$ddl.ifExists">IF EXISTS </xslt:if>
        <xslt:call-template name="ddl.table-name">
          <xslt:with-param name="schema" select="string($facts/@schema)"/>
          <xslt:with-param name="table" select="string($facts/@name)"/>
        </xslt:call-template>
        <!-- The keys of other tables that name it go with it: their scripts make them again. -->
        <xslt:if test="$ddl.target = 'pg'"> CASCADE</xslt:if>
        <xslt:if test="$ddl.target = 'oracle'"> CASCADE CONSTRAINTS</xslt:if>
        <xslt:call-template name="ddl.end"/>
      </xslt:when>
      <xslt:when test="$kind = 'DropIndex'">
        <xslt:variable name="dropIndexName"><xslt:call-template name="ddl.unquote"><xslt:with-param name="text" select="string($t[self::T__INDEX][1]/following::*[starts-with(name(), 'T__') and not(self::T__SPACE)][1])"/></xslt:call-template></xslt:variable>
        <xslt:call-template name="ddl.drop-index">
          <xslt:with-param name="facts" select="$facts"/>
          <xslt:with-param name="schema" select="string($facts/@schema)"/>
          <xslt:with-param name="index" select="string($dropIndexName)"/>
        </xslt:call-template>
      </xslt:when>
      <xslt:when test="$kind = 'Alter'">
        <xslt:call-template name="ddl.alter-table">
          <xslt:with-param name="facts" select="$facts"/>
          <xslt:with-param name="t" select="$t"/>
        </xslt:call-template>
      </xslt:when>
      <xslt:when test="$kind = 'Index'">
        <xslt:variable name="indexName"><xslt:call-template name="ddl.unquote"><xslt:with-param name="text" select="string($t[self::T__INDEX][1]/following::*[starts-with(name(), 'T__') and not(self::T__SPACE)][1])"/></xslt:call-template></xslt:variable>
        <xslt:call-template name="ddl.index">
          <xslt:with-param name="facts" select="$facts"/>
          <xslt:with-param name="index" select="($facts//Index[@name = $indexName])[1]"/>
        </xslt:call-template>
      </xslt:when>
      <xslt:when test="$kind = 'Comment'">
        <xslt:call-template name="ddl.comment-statement">
          <xslt:with-param name="facts" select="$facts"/>
          <xslt:with-param name="column">
            <xslt:choose>
              <xslt:when test="$column and $dots = 2"><xslt:value-of select="$n3"/></xslt:when>
              <xslt:when test="$column"><xslt:value-of select="$n2"/></xslt:when>
            </xslt:choose>
          </xslt:with-param>
          <xslt:with-param name="text" select="string($t[self::T__IS][1]/following::*[starts-with(name(), 'T__') and not(self::T__SPACE)][1])"/>
        </xslt:call-template>
      </xslt:when>
    </xslt:choose>
  </xslt:template>


  <!-- The keys, checks and indexes a script's CREATE TABLE holds, written after it as a source
       database's readers give them; a foreign key waits for the table it refers to when that one
       comes later in the script. -->
  <xslt:template name="ddl.script-keys">
    <xslt:param name="facts"/>
    <xslt:variable name="order" select="number($facts/@script_order)"/>
    <xslt:call-template name="ddl.primary-key">
      <xslt:with-param name="facts" select="$facts"/>
      <xslt:with-param name="key" select="($facts//PrimaryKey[@script_inline = '1'])[1]"/>
    </xslt:call-template>
    <xslt:for-each select="$facts//UniqueConstraint[@script_inline = '1']">
      <xslt:call-template name="ddl.unique"><xslt:with-param name="facts" select="$facts"/><xslt:with-param name="key" select="."/></xslt:call-template>
    </xslt:for-each>
    <xslt:for-each select="$facts//CheckConstraint[@script_inline = '1']">
      <xslt:call-template name="ddl.check"><xslt:with-param name="facts" select="$facts"/><xslt:with-param name="check" select="."/></xslt:call-template>
    </xslt:for-each>
    <xslt:for-each select="$facts//Index[@script_inline = '1']">
      <xslt:call-template name="ddl.index"><xslt:with-param name="facts" select="$facts"/><xslt:with-param name="index" select="."/></xslt:call-template>
    </xslt:for-each>
    <xslt:for-each select="$facts//ForeignKey[@script_inline = '1']">
      <xslt:variable name="referred" select="dbinfo:GetTableColumns(string(@ref_schema), string(@ref_table))/descendant-or-self::Table[1]"/>
      <xslt:if test="not($referred/@script = '1') or number($referred/@script_order) &lt;= $order">
        <xslt:call-template name="ddl.foreign-key"><xslt:with-param name="facts" select="$facts"/><xslt:with-param name="key" select="."/></xslt:call-template>
      </xslt:if>
    </xslt:for-each>
    <xslt:for-each select="$facts/ScriptLater/ScriptForeignKey">
      <xslt:variable name="name" select="string(@fk_name)"/>
      <xslt:variable name="owner" select="dbinfo:GetTableColumns(string(@schema), string(@table))/descendant-or-self::Table[1]"/>
      <xslt:call-template name="ddl.foreign-key"><xslt:with-param name="facts" select="$owner"/><xslt:with-param name="key" select="($owner//ForeignKey[@fk_name = $name])[1]"/></xslt:call-template>
    </xslt:for-each>
  </xslt:template>

  <!-- ======================================================================= names -->

  <!-- A name part written for the target: delimited unless it is a plain word. -->
  <xslt:template name="ddl.part">
    <xslt:param name="name"/>
    <xslt:variable name="first" select="substring($name, 1, 1)"/>
    <xslt:choose>
      <xslt:when test="$name = '' or $first = $ddl.open">
        <xslt:value-of select="$name"/>
      </xslt:when>
      <!-- Delimited by the name translation in another target's quotes (a reserved word too):
           delimited again in ours. -->
      <xslt:when test="($first = '`' or $first = '&quot;') and string-length($name) &gt; 1 and substring($name, string-length($name)) = $first">
        <xslt:call-template name="ddl.word">
          <xslt:with-param name="delimited" select="true()"/>
          <xslt:with-param name="name"><xslt:call-template name="ddl.replace"><xslt:with-param name="text" select="substring($name, 2, string-length($name) - 2)"/><xslt:with-param name="from" select="concat($first, $first)"/><xslt:with-param name="to" select="$first"/></xslt:call-template></xslt:with-param>
        </xslt:call-template>
      </xslt:when>
      <xslt:otherwise>
        <xslt:call-template name="ddl.word"><xslt:with-param name="name" select="$name"/></xslt:call-template>
      </xslt:otherwise>
    </xslt:choose>
  </xslt:template>

  <!-- A bare name written for the target: delimited unless it is a plain word or delimited is set. -->
  <xslt:template name="ddl.word">
    <xslt:param name="name"/>
    <xslt:param name="delimited" select="false()"/>
    <xslt:variable name="first" select="substring($name, 1, 1)"/>
    <xslt:choose>
      <!-- Backquotes change nothing but the words MySQL reserves: every MySQL name has them. -->
      <xslt:when test="not($delimited) and $ddl.target != 'mysql' and translate($name, $ddl.plainWord, '') = '' and translate($first, '0123456789', '') != '' and not($ddl.target = 'pg' and contains($ddl.pgReserved, concat('|', translate($name, $ddl.lower, $ddl.upper), '|')))">
        <xslt:value-of select="$name"/>
      </xslt:when>
      <xslt:otherwise>
        <xslt:value-of select="$ddl.open"/>
        <xslt:call-template name="ddl.replace"><xslt:with-param name="text" select="$name"/><xslt:with-param name="from" select="$ddl.close"/><xslt:with-param name="to" select="concat($ddl.close, $ddl.close)"/></xslt:call-template>
        <xslt:value-of select="$ddl.close"/>
      </xslt:otherwise>
    </xslt:choose>
  </xslt:template>

  <!-- A translated name (TranslateObjectName's qualified_sql_identifier) written out. -->
  <xslt:template name="ddl.layout">
    <xslt:param name="name"/>
    <xslt:param name="lastOnly" select="false()"/>
    <xslt:for-each select="$name/descendant-or-self::qualified_sql_identifier[1]/sql_identifier[not($lastOnly) or position() = last()]">
      <xslt:if test="position() != 1">.</xslt:if>
      <xslt:call-template name="ddl.part"><xslt:with-param name="name" select="string(.)"/></xslt:call-template>
    </xslt:for-each>
  </xslt:template>

  <xslt:template name="ddl.table-name">
    <xslt:param name="schema"/>
    <xslt:param name="table"/>
    <xslt:call-template name="ddl.layout">
      <xslt:with-param name="name" select="dbinfo:TranslateObjectName('Table', string($schema), string($table), '', '', '', '', 0, number($ddl.schemas))"/>
    </xslt:call-template>
  </xslt:template>

  <xslt:template name="ddl.column-name">
    <xslt:param name="facts"/>
    <xslt:param name="column"/>
    <xslt:call-template name="ddl.layout">
      <xslt:with-param name="name" select="dbinfo:TranslateObjectName('Column', string($facts/@schema), string($facts/@name), string($column), '', '', '', 0, 0)"/>
      <xslt:with-param name="lastOnly" select="true()"/>
    </xslt:call-template>
  </xslt:template>

  <!-- A key, constraint or index name (a member of its table). -->
  <xslt:template name="ddl.object-name">
    <xslt:param name="facts"/>
    <xslt:param name="kind"/>
    <xslt:param name="name"/>
    <xslt:call-template name="ddl.layout">
      <xslt:with-param name="name" select="dbinfo:TranslateObjectName(string($kind), string($facts/@schema), string($facts/@name), string($name), '', '', '', 0, 0)"/>
      <xslt:with-param name="lastOnly" select="true()"/>
    </xslt:call-template>
  </xslt:template>

  <xslt:template name="ddl.column-list">
    <xslt:param name="facts"/>
    <xslt:param name="names"/>
    <xslt:text>(</xslt:text>
    <xslt:for-each select="$names">
      <xslt:if test="position() != 1">, </xslt:if>
      <xslt:call-template name="ddl.column-name">
        <xslt:with-param name="facts" select="$facts"/>
        <xslt:with-param name="column" select="string(.)"/>
      </xslt:call-template>
    </xslt:for-each>
    <xslt:text>)</xslt:text>
  </xslt:template>

  <!-- ======================================================================= texts -->

  <!-- A text as a target string literal: apostrophes doubled, MySQL's backslashes too. -->
  <xslt:template name="ddl.literal">
    <xslt:param name="text"/>
    <xslt:variable name="quoted"><xslt:call-template name="ddl.replace"><xslt:with-param name="text" select="string($text)"/><xslt:with-param name="from" select="&quot;'&quot;"/><xslt:with-param name="to" select="&quot;''&quot;"/></xslt:call-template></xslt:variable>
    <xslt:variable name="escaped">
      <xslt:choose>
        <xslt:when test="$ddl.target = 'mysql'"><xslt:call-template name="ddl.mysql-text"><xslt:with-param name="text" select="string($text)"/></xslt:call-template></xslt:when>
        <xslt:otherwise><xslt:value-of select="$quoted"/></xslt:otherwise>
      </xslt:choose>
    </xslt:variable>
    <xslt:text>'</xslt:text>
    <xslt:call-template name="ddl.marks-split"><xslt:with-param name="text" select="string($escaped)"/></xslt:call-template>
    <xslt:text>'</xslt:text>
  </xslt:template>

  <!-- The body of a target literal with the script's statement and comment marks (two hyphens
       and "Migrava", HiRDB's slash and star and "Migrava", the table script's delimiter line) split,
       so that the run, which removes or replaces them later, finds none inside: MySQL escapes the
       letter after the mark, PostgreSQL continues the literal on the next line; other targets have
       neither and get a blank and a report line. -->
  <xslt:template name="ddl.marks-split">
    <xslt:param name="text"/>
    <xslt:variable name="glue">
      <xslt:choose>
        <xslt:when test="$ddl.target = 'mysql'">\</xslt:when>
        <xslt:when test="$ddl.target = 'pg'"><xslt:text>'&#10;'</xslt:text></xslt:when>
        <xslt:otherwise><xslt:text> </xslt:text></xslt:otherwise>
      </xslt:choose>
    </xslt:variable>
    <xslt:variable name="marked" select="contains($text, '--Migrava') or contains($text, '/*Migrava') or contains($text, '--CREATE TABLE SCRIPT DELIMITER')"/>
    <xslt:choose>
      <xslt:when test="$marked">
        <xslt:variable name="a"><xslt:call-template name="ddl.replace"><xslt:with-param name="text" select="$text"/><xslt:with-param name="from" select="'--Migrava'"/><xslt:with-param name="to" select="concat('--', $glue, 'Migrava')"/></xslt:call-template></xslt:variable>
        <xslt:variable name="b"><xslt:call-template name="ddl.replace"><xslt:with-param name="text" select="string($a)"/><xslt:with-param name="from" select="'/*Migrava'"/><xslt:with-param name="to" select="concat('/*', $glue, 'Migrava')"/></xslt:call-template></xslt:variable>
        <xslt:call-template name="ddl.replace"><xslt:with-param name="text" select="string($b)"/><xslt:with-param name="from" select="'--CREATE TABLE SCRIPT DELIMITER'"/><xslt:with-param name="to" select="concat('--', $glue, 'CREATE TABLE SCRIPT DELIMITER')"/></xslt:call-template>
        <xslt:if test="$ddl.target != 'mysql' and $ddl.target != 'pg'">
          <xslt:value-of select="substring(dbinfo:CollectUserReport(string($tr_schema), string($tr_object), 'a blank was put into a text holding a script mark', 'not converted (script mark in a text)'), 1, 0)"/>
        </xslt:if>
      </xslt:when>
      <xslt:otherwise><xslt:value-of select="$text"/></xslt:otherwise>
    </xslt:choose>
  </xslt:template>

  <!-- The body of a source literal that starts after its opening apostrophe: doubled apostrophes
       undoubled (MySQL: backslash escapes read), up to the closing one. -->
  <xslt:template name="ddl.literal-body">
    <xslt:param name="text"/>
    <xslt:variable name="before" select="substring-before($text, &quot;'&quot;)"/>
    <xslt:variable name="after" select="substring-after($text, &quot;'&quot;)"/>
    <xslt:choose>
      <xslt:when test="not(contains($text, &quot;'&quot;))"><xslt:value-of select="$text"/></xslt:when>
      <xslt:when test="starts-with($after, &quot;'&quot;)">
        <xslt:value-of select="concat($before, &quot;'&quot;)"/>
        <xslt:call-template name="ddl.literal-body"><xslt:with-param name="text" select="substring($after, 2)"/></xslt:call-template>
      </xslt:when>
      <xslt:otherwise><xslt:value-of select="$before"/></xslt:otherwise>
    </xslt:choose>
  </xslt:template>

  <!-- A source literal's text ("'it''s'" and "'it''s'::text" both give it's). -->
  <xslt:template name="ddl.literal-text">
    <xslt:param name="text"/>
    <xslt:variable name="body">
      <xslt:call-template name="ddl.literal-body"><xslt:with-param name="text" select="substring($text, 2)"/></xslt:call-template>
    </xslt:variable>
    <xslt:value-of select="$body"/>
  </xslt:template>

  <!-- A text safe inside a block comment of the target script. -->
  <xslt:template name="ddl.comment-safe">
    <xslt:param name="text"/>
    <xslt:variable name="star"><xslt:call-template name="ddl.replace"><xslt:with-param name="text" select="translate(string($text), '&#10;&#13;', '  ')"/><xslt:with-param name="from" select="'*/'"/><xslt:with-param name="to" select="'* /'"/></xslt:call-template></xslt:variable>
    <xslt:call-template name="ddl.replace"><xslt:with-param name="text" select="string($star)"/><xslt:with-param name="from" select="'--'"/><xslt:with-param name="to" select="'- -'"/></xslt:call-template>
  </xslt:template>

  <!-- A construct the target cannot take: a comment in place and a line of the user report. -->
  <xslt:template name="ddl.not-converted">
    <xslt:param name="facts"/>
    <xslt:param name="construct"/>
    <xslt:param name="text"/>
    <xslt:variable name="safe"><xslt:call-template name="ddl.comment-safe"><xslt:with-param name="text" select="$text"/></xslt:call-template></xslt:variable>
    <xslt:value-of select="concat('/* Migrava: not converted (', $construct, '): ', $safe, ' */')"/>
    <xslt:value-of select="substring(dbinfo:CollectUserReport(string($facts/@schema), string($facts/@name), string($safe), concat('not converted (', $construct, ')')), 1, 0)"/>
    <xslt:call-template name="ddl.manual-report"><xslt:with-param name="kind" select="'Table'"/><xslt:with-param name="schema" select="string($facts/@schema)"/><xslt:with-param name="name" select="string($facts/@name)"/><xslt:with-param name="construct" select="$construct"/></xslt:call-template>
  </xslt:template>

  <!-- The run report's line of an object that needs changing by hand: "<kind>##CartProd##<name>". -->
  <xslt:template name="ddl.manual-report">
    <xslt:param name="kind"/>
    <xslt:param name="schema"/>
    <xslt:param name="name"/>
    <xslt:param name="construct"/>
    <xslt:value-of select="substring(dbinfo:CollectUserReport(string($schema), string($name), concat($kind, '##CartProd##', substring(concat($schema, '.'), 1, string-length($schema) + number($schema != '')), $name), concat('Not converted (', $construct, ')')), 1, 0)"/>
  </xslt:template>

  <xslt:template name="ddl.end">
    <xslt:value-of select="concat($ddl.sd, '&#10;')"/>
  </xslt:template>

  <!-- ======================================================================= columns -->

  <!-- "1" when the column is written in the table's DDL. -->
  <xslt:template name="ddl.kept">
    <xslt:param name="facts"/>
    <xslt:param name="column"/>
    <xslt:call-template name="ddl-column-kept">
      <xslt:with-param name="schema" select="string($facts/@schema)"/>
      <xslt:with-param name="table" select="string($facts/@name)"/>
      <xslt:with-param name="column" select="string($column)"/>
      <xslt:with-param name="project" select="$ddl.project"/>
    </xslt:call-template>
  </xslt:template>

  <!-- "1" for a PostgreSQL text or character varying without a length going to MySQL (the
       catalogs give the second a length of 4000). -->
  <xslt:template name="ddl.pg-unbounded">
    <xslt:param name="column"/>
    <xslt:variable name="dt" select="$column/DataType"/>
    <xslt:if test="$ddl.sourceDialect = 'pg' and $ddl.target = 'mysql' and ($dt/@createParams = 'TEXT' or ($dt/@createParams = 'VARCHAR' and string($dt/@length) = '4000'))">1</xslt:if>
  </xslt:template>

  <!-- The most characters MySQL's key size leaves a column of a primary, unique or foreign key
       (of the key of most columns that holds it); empty when no such key holds it. -->
  <xslt:template name="ddl.key-length">
    <xslt:param name="facts"/>
    <xslt:param name="column"/>
    <xslt:for-each select="(($facts//PrimaryKey)[1] | $facts//UniqueConstraint | $facts//ForeignKey)[REFERENCE/@column = $column/@name] | $facts//Index[@unique = 'yes'][ON/@name = $column/@name]">
      <xslt:sort select="count(REFERENCE | ON)" data-type="number" order="descending"/>
      <xslt:if test="position() = 1"><xslt:value-of select="floor(768 div count(REFERENCE | ON))"/></xslt:if>
    </xslt:for-each>
  </xslt:template>

  <!-- The target type of a column: the catalogs' mapping of its source type, VARCHAR(255) with a
       report line when the target has none. -->
  <xslt:template name="ddl.type">
    <xslt:param name="facts"/>
    <xslt:param name="column"/>
    <!-- A MySQL source's fraction digits of a temporal column, read from its catalog. -->
    <xslt:param name="fraction" select="''"/>
    <!-- A MySQL source's catalog row of the column. -->
    <xslt:param name="row" select="/.."/>
    <xslt:variable name="dt" select="$column/DataType"/>
    <xslt:variable name="size" select="number(concat('0', $dt/@length)) + number(concat('0', $dt/@precision))"/>
    <!-- SQLite's driver names a sized type "VARCHAR()" and gives its length as precision, with a
         scale of its own: a character type's size is its length. -->
    <xslt:variable name="characters" select="$ddl.sourceDialect = 'ansi' and contains('|CHAR|VARCHAR|WCHAR|WVARCHAR|', concat('|', $dt/@type, '|'))"/>
    <xslt:variable name="name">
      <xslt:choose>
        <xslt:when test="$ddl.sourceDialect = 'ansi' and substring($dt/@name, string-length($dt/@name) - 1) = '()'"><xslt:value-of select="substring($dt/@name, 1, string-length($dt/@name) - 2)"/></xslt:when>
        <xslt:otherwise><xslt:value-of select="$dt/@name"/></xslt:otherwise>
      </xslt:choose>
    </xslt:variable>
    <xslt:variable name="fractionDigits" select="number(concat('0', $fraction)) * number($ddl.target = 'mysql')"/>
    <xslt:variable name="scale" select="number(concat('0', $dt/@maxScale)) * number(not($characters)) * number($fractionDigits = 0) + $fractionDigits"/>
    <xslt:variable name="answer" select="dbinfo:GetDefDBMSToDBMSStr(0, 0, 0, 0, string($name), string($dt/@type), $size, $size, number(concat('0', $dt/@precision)), $scale, 0, 1)"/>
    <xslt:variable name="catalogMapped">
      <xslt:call-template name="ddl.last-part"><xslt:with-param name="text" select="$answer"/></xslt:call-template>
    </xslt:variable>
    <xslt:variable name="catalogType" select="translate(string($row/@d), $ddl.upper, $ddl.lower)"/>
    <!-- A MySQL fixed character column's length from its catalog row (0 for any other type). -->
    <xslt:variable name="charLength" select="number(concat('0', $row/@l)) * number($catalogType = 'char')"/>
    <xslt:variable name="unbounded">
      <xslt:call-template name="ddl.pg-unbounded"><xslt:with-param name="column" select="$column"/></xslt:call-template>
    </xslt:variable>
    <xslt:variable name="mapped">
      <xslt:call-template name="ddl.unsigned-type">
        <xslt:with-param name="internal" select="string($dt/@type)"/>
        <xslt:with-param name="mapped" select="string($catalogMapped)"/>
      </xslt:call-template>
    </xslt:variable>
    <!-- The MySQL integer type of the integer column of another width that the column's foreign
         key refers to (PostgreSQL to MySQL); empty for any other column. -->
    <xslt:variable name="referredInteger">
      <xslt:if test="$ddl.sourceDialect = 'pg' and $ddl.target = 'mysql' and contains('|SMALLINT|INTEGER|BIGINT|', concat('|', $dt/@type, '|'))">
        <xslt:for-each select="($facts//ForeignKey/REFERENCE[@column = $column/@name])[1]">
          <xslt:variable name="to" select="string(@ref_column)"/>
          <xslt:variable name="referred" select="dbinfo:GetTableColumns(string(../@ref_schema), string(../@ref_table))/descendant-or-self::Table[1]/Columns/Column[@name = $to][1]"/>
          <xslt:variable name="type" select="string($referred/DataType/@type)"/>
          <xslt:variable name="wide" select="$type = 'BIGINT' or ($referred/@identity_start and (string-length($referred/@identity_max) &gt; 9 or string-length($referred/@identity_start) &gt; 9))"/>
          <xslt:choose>
            <xslt:when test="not(contains('|SMALLINT|INTEGER|BIGINT|', concat('|', $type, '|')))"/>
            <xslt:when test="$wide and $dt/@type != 'BIGINT'">BIGINT</xslt:when>
            <xslt:when test="$wide"/>
            <xslt:when test="$type != $dt/@type and $type = 'INTEGER'">INT</xslt:when>
            <xslt:when test="$type != $dt/@type and $type = 'SMALLINT'">SMALLINT</xslt:when>
          </xslt:choose>
        </xslt:for-each>
      </xslt:if>
    </xslt:variable>
    <xslt:choose>
      <!-- MySQL to MySQL: the catalog's complete type, with the character set and collation where
           they are not the table's. -->
      <xslt:when test="$ddl.sourceDialect = 'mysql' and $ddl.target = 'mysql' and string($row/@t) != ''">
        <xslt:value-of select="$row/@t"/>
        <xslt:if test="string($row/@co) != '' and string($row/@co) != string($row/@tc)"><xslt:value-of select="concat(' CHARACTER SET ', $row/@cs, ' COLLATE ', $row/@co)"/></xslt:if>
      </xslt:when>
      <!-- PostgreSQL to PostgreSQL: the catalog's type (domains, enums, arrays, intervals with their
           fields, time zones) and a collation that is not the type's. -->
      <xslt:when test="$ddl.sourceDialect = 'pg' and $ddl.target = 'pg' and string($row/@t) != ''">
        <xslt:value-of select="$row/@t"/>
        <xslt:if test="string($row/@co) != ''"><xslt:value-of select="concat(' COLLATE ', $row/@co)"/></xslt:if>
      </xslt:when>
      <!-- A PostgreSQL enum: MySQL's ENUM of the same values. -->
      <xslt:when test="$ddl.sourceDialect = 'pg' and $ddl.target = 'mysql' and string($row/@ev) != ''"><xslt:value-of select="concat('ENUM(', $row/@ev, ')')"/></xslt:when>
      <xslt:when test="$ddl.sourceDialect = 'pg' and string($row/@ev) != ''"><xslt:value-of select="concat('VARCHAR(', $row/@l, ')')"/></xslt:when>
      <!-- MariaDB's UUID and internet address types: PostgreSQL's own. -->
      <xslt:when test="$ddl.sourceDialect = 'mysql' and $ddl.target = 'pg' and $catalogType = 'uuid'">UUID</xslt:when>
      <xslt:when test="$ddl.sourceDialect = 'mysql' and $ddl.target = 'pg' and ($catalogType = 'inet4' or $catalogType = 'inet6')">INET</xslt:when>
      <!-- A MySQL CHAR(n): every read strips its trailing blanks, PostgreSQL's character(n) hands
           them back (to a SELECT, a view, LIKE, octet_length), so VARCHAR(n) holds what MySQL reads. -->
      <xslt:when test="$ddl.sourceDialect = 'mysql' and $ddl.target = 'pg' and $charLength &gt; 0"><xslt:value-of select="concat('VARCHAR(', $charLength, ')')"/></xslt:when>
      <!-- A MySQL BIT(n) of more than one bit: PostgreSQL's bit string of n bits (the export reads
           its value as binary digits). -->
      <xslt:when test="$ddl.sourceDialect = 'mysql' and $ddl.dest = 'POSTGRESQL' and $catalogType = 'bit' and starts-with($row/@t, 'bit(') and $row/@t != 'bit(1)'"><xslt:value-of select="concat('BIT', substring($row/@t, 4))"/></xslt:when>
      <!-- A MySQL enum or set elsewhere: a character column as long as its longest value; its
           check holds the values. -->
      <xslt:when test="$ddl.sourceDialect = 'mysql' and ($catalogType = 'enum' or $catalogType = 'set')">
        <xslt:value-of select="concat('VARCHAR(', number(concat('0', $row/@l)) + number(number(concat('0', $row/@l)) = 0), ')')"/>
      </xslt:when>
      <!-- A PostgreSQL numeric without a precision: MySQL's widest decimal, named, as MySQL's own
           default (ten digits, no fraction) would cut the values. -->
      <xslt:when test="$ddl.sourceDialect = 'pg' and $ddl.target = 'mysql' and $row/@t = 'numeric'">
        <xslt:text>DECIMAL(65,30) </xslt:text>
        <xslt:call-template name="ddl.not-converted">
          <xslt:with-param name="facts" select="$facts"/>
          <xslt:with-param name="construct" select="'data type'"/>
          <xslt:with-param name="text" select="concat($column/@name, ' numeric has no precision: DECIMAL(65,30) holds 35 digits before the point and 30 after it')"/>
        </xslt:call-template>
      </xslt:when>
      <!-- PostgreSQL's money (its text holds the currency's symbol and separators) and a time with
           its time zone: MySQL has neither, a character column holds the values as they read. -->
      <xslt:when test="$ddl.sourceDialect = 'pg' and $ddl.target = 'mysql' and ($row/@t = 'money' or ((starts-with($row/@t, 'time(') or starts-with($row/@t, 'time ')) and contains($row/@t, 'with time zone')))">
        <xslt:text>VARCHAR(40) </xslt:text>
        <xslt:call-template name="ddl.not-converted">
          <xslt:with-param name="facts" select="$facts"/>
          <xslt:with-param name="construct" select="'data type'"/>
          <xslt:with-param name="text" select="concat($column/@name, ' ', $row/@t, ' holds its values as text')"/>
        </xslt:call-template>
      </xslt:when>
      <!-- PostgreSQL's text and character varying without a length hold text of any length:
           MySQL's unbounded text (an index over it takes its first part), except in a primary,
           unique or foreign key, which MySQL makes over no more than 3072 bytes (a unique key
           over more goes by its hash, which no foreign key can refer to). A row of many
           VARCHAR(4000) would pass MySQL's row size. -->
      <xslt:when test="$ddl.sourceDialect = 'pg' and $ddl.target = 'mysql' and string($unbounded) = '1'">
        <xslt:variable name="length"><xslt:call-template name="ddl.key-length"><xslt:with-param name="facts" select="$facts"/><xslt:with-param name="column" select="$column"/></xslt:call-template></xslt:variable>
        <xslt:choose>
          <xslt:when test="string($length) != ''">
            <xslt:value-of select="concat('VARCHAR(', $length, ') ')"/>
            <xslt:call-template name="ddl.not-converted">
              <xslt:with-param name="facts" select="$facts"/>
              <xslt:with-param name="construct" select="'data type'"/>
              <xslt:with-param name="text" select="concat($column/@name, ' ', $dt/@completeName, ' of a key holds at most ', $length, ' characters in MySQL')"/>
            </xslt:call-template>
          </xslt:when>
          <xslt:otherwise><xslt:value-of select="$ddl.longText"/></xslt:otherwise>
        </xslt:choose>
      </xslt:when>
      <!-- PostgreSQL's JSON documents: MySQL's JSON. -->
      <xslt:when test="$ddl.sourceDialect = 'pg' and $ddl.target = 'mysql' and ($row/@t = 'json' or $row/@t = 'jsonb')">JSON</xslt:when>
      <xslt:when test="(contains($dt/@name, '[]') or contains($row/@t, '[]')) and not($ddl.sourceDialect = 'pg' and $ddl.target = 'pg')">
        <xslt:value-of select="$ddl.longText"/>
        <xslt:text> </xslt:text>
        <xslt:call-template name="ddl.not-converted">
          <xslt:with-param name="facts" select="$facts"/>
          <xslt:with-param name="construct" select="'array'"/>
          <xslt:with-param name="text" select="concat($column/@name, ' ', $dt/@completeName, ' holds its values as text')"/>
        </xslt:call-template>
      </xslt:when>
      <!-- An unsigned BIGINT identity: a target's identity is an integer type, so the signed BIGINT,
           which holds every key below 2^63 (a larger one fails its load). -->
      <xslt:when test="$column/@identity_start and $ddl.identityForm = 'generated' and $dt/@type = 'UBIGINT' and not(contains(translate($mapped, $ddl.lower, $ddl.upper), 'INT'))">
        <xslt:call-template name="ddl.last-part"><xslt:with-param name="text" select="dbinfo:GetDefDBMSToDBMSStr(0, 0, 0, 0, 'BIGINT', 'BIGINT', 0, 0, 0, 0, 0, 1)"/></xslt:call-template>
        <xslt:text> </xslt:text>
        <xslt:call-template name="ddl.not-converted">
          <xslt:with-param name="facts" select="$facts"/>
          <xslt:with-param name="construct" select="'data type'"/>
          <xslt:with-param name="text" select="concat($column/@name, ' BIGINT UNSIGNED identity is a BIGINT identity: keys above 9223372036854775807 do not load')"/>
        </xslt:call-template>
      </xslt:when>
      <!-- A BIGINT UNSIGNED column whose foreign key refers to such an identity: the same BIGINT,
           which the key needs. -->
      <xslt:when test="string($row/@fi) = '1' and $ddl.identityForm = 'generated' and $dt/@type = 'UBIGINT' and not(contains(translate($mapped, $ddl.lower, $ddl.upper), 'INT'))">
        <xslt:call-template name="ddl.last-part"><xslt:with-param name="text" select="dbinfo:GetDefDBMSToDBMSStr(0, 0, 0, 0, 'BIGINT', 'BIGINT', 0, 0, 0, 0, 0, 1)"/></xslt:call-template>
        <xslt:text> </xslt:text>
        <xslt:call-template name="ddl.not-converted">
          <xslt:with-param name="facts" select="$facts"/>
          <xslt:with-param name="construct" select="'data type'"/>
          <xslt:with-param name="text" select="concat($column/@name, ' BIGINT UNSIGNED refers to a BIGINT identity and is a BIGINT: keys above 9223372036854775807 do not load')"/>
        </xslt:call-template>
      </xslt:when>
      <!-- A PostgreSQL integer column whose foreign key refers to an integer column of another
           width: MySQL's key needs the referred column's type (the values fit it, as they are
           its values). -->
      <xslt:when test="$ddl.sourceDialect = 'pg' and $ddl.target = 'mysql' and not($column/@identity_start) and string($referredInteger) != ''"><xslt:value-of select="$referredInteger"/></xslt:when>
      <xslt:when test="$column/@identity_start and $ddl.target = 'mysql' and translate($mapped, $ddl.lower, $ddl.upper) != 'BIGINT' and (string-length($column/@identity_max) &gt; 9 or string-length($column/@identity_start) &gt; 9)">BIGINT</xslt:when>
      <!-- PostgreSQL's driver reports these as other types; its native name stands in createParams. -->
      <xslt:when test="$ddl.sourceDialect = 'pg' and $ddl.target = 'pg' and contains('|JSON|JSONB|TIMESTAMPTZ|TIMETZ|XML|INET|CIDR|MACADDR|MACADDR8|INTERVAL|MONEY|TSVECTOR|TSQUERY|', concat('|', $dt/@createParams, '|'))"><xslt:value-of select="$dt/@createParams"/></xslt:when>
      <!-- Bit strings keep their type (the catalog names them as character types). -->
      <xslt:when test="$ddl.sourceDialect = 'pg' and $ddl.target = 'pg' and ($dt/@createParams = 'BIT' or $dt/@createParams = 'VARBIT')"><xslt:value-of select="$dt/@createParams"/><xslt:if test="number($dt/@length) &gt; 0"><xslt:value-of select="concat('(', $dt/@length, ')')"/></xslt:if></xslt:when>
      <!-- A PostgreSQL interval as text: its longest value has 70 characters. -->
      <xslt:when test="$ddl.sourceDialect = 'pg' and $ddl.target = 'mysql' and $dt/@createParams = 'INTERVAL()'">
        <xslt:text>VARCHAR(100) </xslt:text>
        <xslt:call-template name="ddl.not-converted">
          <xslt:with-param name="facts" select="$facts"/>
          <xslt:with-param name="construct" select="'interval'"/>
          <xslt:with-param name="text" select="concat($column/@name, ' ', $row/@t, ' holds its values as text')"/>
        </xslt:call-template>
      </xslt:when>
      <!-- MySQL to MySQL: a temporal type with fraction digits keeps them. -->
      <xslt:when test="$ddl.sourceDialect = 'mysql' and $ddl.target = 'mysql' and $fractionDigits &gt; 0 and contains('|TIME|DATETIME|TIMESTAMP|', concat('|', translate($dt/@completeName, $ddl.lower, $ddl.upper), '|'))"><xslt:value-of select="concat($dt/@completeName, '(', $fractionDigits, ')')"/></xslt:when>
      <!-- A catalog name's parameter list nothing filled ("INTERVAL()") is left out. -->
      <xslt:when test="$ddl.sourceDialect = $ddl.target and string($dt/@completeName) != ''"><xslt:call-template name="ddl.replace"><xslt:with-param name="text" select="string($dt/@completeName)"/><xslt:with-param name="from" select="'()'"/><xslt:with-param name="to" select="''"/></xslt:call-template></xslt:when>
      <!-- MySQL's TIME and DATETIME keep no fraction unless told: the source's fraction digits go along. -->
      <xslt:when test="$ddl.target = 'mysql' and $scale &gt; 0 and contains('|TIME|DATETIME|TIMESTAMP|', concat('|', translate($mapped, $ddl.lower, $ddl.upper), '|'))"><xslt:value-of select="concat($mapped, '(', (($scale &gt; 6) * 6) + (($scale &lt;= 6) * $scale), ')')"/></xslt:when>
      <xslt:when test="$mapped != '' and not(starts-with($mapped, 'ERROR'))"><xslt:value-of select="$mapped"/></xslt:when>
      <xslt:otherwise>
        <xslt:text>VARCHAR(255) </xslt:text>
        <xslt:call-template name="ddl.not-converted">
          <xslt:with-param name="facts" select="$facts"/>
          <xslt:with-param name="construct" select="'data type'"/>
          <xslt:with-param name="text" select="concat($column/@name, ' ', $dt/@completeName, ' has no target type')"/>
        </xslt:call-template>
      </xslt:otherwise>
    </xslt:choose>
  </xslt:template>

  <!-- nextval('s.n'::regclass) of a PostgreSQL sequence, its name as the target has it. -->
  <xslt:template name="ddl.pg-nextval">
    <xslt:param name="schema"/>
    <xslt:param name="name"/>
    <xslt:variable name="laidOut"><xslt:call-template name="ddl.layout"><xslt:with-param name="name" select="dbinfo:TranslateObjectName('Sequence', $schema, $name, '', '', '', '', 0, number($ddl.schemas))"/></xslt:call-template></xslt:variable>
    <xslt:variable name="literal"><xslt:call-template name="ddl.replace"><xslt:with-param name="text" select="string($laidOut)"/><xslt:with-param name="from" select='"&apos;"'/><xslt:with-param name="to" select='"&apos;&apos;"'/></xslt:call-template></xslt:variable>
    <xslt:value-of select="concat(&quot;nextval('&quot;, $literal, &quot;'::regclass)&quot;)"/>
  </xslt:template>

  <!-- PostgreSQL to itself, after the table: a serial column's sequence (made as the source's,
       owned by the column) and its default, and where an identity or serial sequence goes on.
       It goes on from the source's next value, unless the rows hold that value or a later one
       (ids loaded as they were): then from the first value of its steps after the highest id,
       and the run names the move. -->
  <!-- The MariaDB name of the sequence a catalog row of a column names (@qn, @qr). -->
  <xslt:template name="ddl.mysql-sequence-name">
    <xslt:param name="row"/>
    <xslt:call-template name="ddl.layout"><xslt:with-param name="name" select="dbinfo:TranslateObjectName('Sequence', string($row/@qn), string($row/@qr), '', '', '', '', 0, number($ddl.schemas))"/></xslt:call-template>
  </xslt:template>

  <!-- MariaDB's sequence for a PostgreSQL column's own sequence, made before its table: the source's
       options, starting where the source's would go on (past the highest value the rows hold). -->
  <xslt:template name="ddl.mysql-column-sequence">
    <xslt:param name="column"/>
    <xslt:param name="row"/>
    <xslt:variable name="step" select="number($row/@qi)"/>
    <xslt:variable name="source" select="string($row/@qv)"/>
    <xslt:variable name="max" select="string($column/@identity_max)"/>
    <!-- Numbers of up to 15 digits compare exactly. -->
    <xslt:variable name="taken" select="$source != '' and $step &gt; 0 and $max != '' and string-length($max) &lt; 16 and string-length($source) &lt; 16 and number($max) &gt;= number($source)"/>
    <xslt:variable name="start">
      <xslt:choose>
        <xslt:when test="$taken"><xslt:value-of select="format-number(number($source) + (floor((number($max) - number($source)) div $step) + 1) * $step, '0')"/></xslt:when>
        <xslt:when test="$source != ''"><xslt:value-of select="$source"/></xslt:when>
        <xslt:otherwise><xslt:value-of select="$row/@qs"/></xslt:otherwise>
      </xslt:choose>
    </xslt:variable>
    <!-- MariaDB's sequences end one short of the 64-bit bounds -->
    <xslt:variable name="qmax" select="string($row/@qmax)"/>
    <xslt:variable name="qmin" select="string($row/@qmin)"/>
    <!-- a table the script drops and makes again takes a new sequence with it -->
    <xslt:text>CREATE </xslt:text>
    <xslt:if test="dbinfo:GetDatabaseParamValue('GENERATE_DROP_TABLE') = '1'">OR REPLACE </xslt:if>
    <xslt:text>SEQUENCE </xslt:text>
    <xslt:call-template name="ddl.mysql-sequence-name"><xslt:with-param name="row" select="$row"/></xslt:call-template>
    <xslt:value-of select="concat(' START WITH ', $start, ' INCREMENT BY ', $row/@qi)"/>
    <xslt:value-of select="concat(' MINVALUE ', substring($qmin, 1, string-length($qmin) * number($qmin != '-9223372036854775808')), substring('-9223372036854775807', 1, 20 * number($qmin = '-9223372036854775808')))"/>
    <xslt:value-of select="concat(' MAXVALUE ', substring($qmax, 1, string-length($qmax) * number($qmax != '9223372036854775807')), substring('9223372036854775806', 1, 19 * number($qmax = '9223372036854775807')))"/>
    <xslt:value-of select="concat(' CACHE ', $row/@qc)"/>
    <xslt:if test="$row/@qy = '1'"> CYCLE</xslt:if>
    <xslt:call-template name="ddl.end"/>
  </xslt:template>

  <xslt:template name="ddl.pg-column-sequence">
    <xslt:param name="facts"/>
    <xslt:param name="column"/>
    <xslt:param name="row"/>
    <xslt:param name="identity"/>
    <xslt:param name="convertDefaults"/>
    <xslt:variable name="owned" select="string($row/@qk) = 'a' and string($row/@ai) = ''"/>
    <xslt:if test="string($row/@qs) != '' and ($owned or $identity)">
      <xslt:variable name="sequence"><xslt:call-template name="ddl.layout"><xslt:with-param name="name" select="dbinfo:TranslateObjectName('Sequence', string($row/@qn), string($row/@qr), '', '', '', '', 0, number($ddl.schemas))"/></xslt:call-template></xslt:variable>
      <xslt:variable name="columnName"><xslt:call-template name="ddl.column-name"><xslt:with-param name="facts" select="$facts"/><xslt:with-param name="column" select="string($column/@name)"/></xslt:call-template></xslt:variable>
      <xslt:if test="$owned">
        <xslt:value-of select="concat('CREATE SEQUENCE ', $sequence, ' AS ', $row/@qt, ' INCREMENT BY ', $row/@qi, ' MINVALUE ', $row/@qmin, ' MAXVALUE ', $row/@qmax, ' START WITH ', $row/@qs, ' CACHE ', $row/@qc)"/>
        <xslt:if test="$row/@qy = '1'"> CYCLE</xslt:if>
        <xslt:text> OWNED BY </xslt:text>
        <xslt:call-template name="ddl.table-name">
          <xslt:with-param name="schema" select="string($facts/@schema)"/>
          <xslt:with-param name="table" select="string($facts/@name)"/>
        </xslt:call-template>
        <xslt:value-of select="concat('.', $columnName)"/>
        <xslt:call-template name="ddl.end"/>
        <xslt:if test="$convertDefaults = '1' and string($row/@df) != ''">
          <xslt:call-template name="ddl.alter-column"><xslt:with-param name="facts" select="$facts"/><xslt:with-param name="column" select="string($column/@name)"/></xslt:call-template>
          <xslt:text> SET DEFAULT </xslt:text>
          <xslt:choose>
            <xslt:when test="string($row/@dr) != ''"><xslt:call-template name="ddl.pg-nextval"><xslt:with-param name="schema" select="string($row/@dn)"/><xslt:with-param name="name" select="string($row/@dr)"/></xslt:call-template></xslt:when>
            <xslt:otherwise><xslt:value-of select="$row/@df"/></xslt:otherwise>
          </xslt:choose>
          <xslt:call-template name="ddl.end"/>
        </xslt:if>
      </xslt:if>
      <xslt:variable name="source" select="string($row/@qv)"/>
      <xslt:variable name="max" select="string($column/@identity_max)"/>
      <xslt:variable name="step" select="number($row/@qi)"/>
      <!-- Numbers of up to 15 digits compare exactly. -->
      <xslt:variable name="taken" select="$source != '' and $step &gt; 0 and $max != '' and string-length($max) &lt; 16 and string-length($source) &lt; 16 and number($max) &gt;= number($source)"/>
      <xslt:variable name="next">
        <xslt:if test="$taken"><xslt:value-of select="format-number(number($source) + (floor((number($max) - number($source)) div $step) + 1) * $step, '0')"/></xslt:if>
      </xslt:variable>
      <!-- The sequence's state as setval gives it: its last value and whether it was given. -->
      <xslt:variable name="state">
        <xslt:choose>
          <xslt:when test="$taken"><xslt:value-of select="concat(format-number(number($next) - $step, '0'), ', true')"/></xslt:when>
          <xslt:when test="string($row/@ql) != '' and ($row/@qd = '1' or string($row/@ql) != string($row/@qs))"><xslt:value-of select="concat($row/@ql, ', ', substring('falsetrue', 1 + 5 * number($row/@qd = '1'), 4 + number($row/@qd != '1')))"/></xslt:when>
          <xslt:when test="string($row/@ql) = '' and string($column/@identity_start) != '' and string($column/@identity_start) != string($row/@qs)"><xslt:value-of select="concat($column/@identity_start, ', false')"/></xslt:when>
        </xslt:choose>
      </xslt:variable>
      <xslt:if test="string($state) != ''">
        <xslt:text>SELECT pg_catalog.setval(</xslt:text>
        <xslt:variable name="q">'</xslt:variable>
        <xslt:choose>
          <xslt:when test="$owned">
            <xslt:value-of select="$q"/><xslt:call-template name="ddl.replace"><xslt:with-param name="text" select="string($sequence)"/><xslt:with-param name="from" select="$q"/><xslt:with-param name="to" select="concat($q, $q)"/></xslt:call-template><xslt:value-of select="$q"/>
          </xslt:when>
          <xslt:otherwise>
            <xslt:variable name="table"><xslt:call-template name="ddl.table-name"><xslt:with-param name="schema" select="string($facts/@schema)"/><xslt:with-param name="table" select="string($facts/@name)"/></xslt:call-template></xslt:variable>
            <xslt:variable name="plainColumn"><xslt:call-template name="ddl.unquote"><xslt:with-param name="text" select="string($columnName)"/></xslt:call-template></xslt:variable>
            <xslt:text>pg_catalog.pg_get_serial_sequence(</xslt:text>
            <xslt:value-of select="$q"/><xslt:call-template name="ddl.replace"><xslt:with-param name="text" select="string($table)"/><xslt:with-param name="from" select="$q"/><xslt:with-param name="to" select="concat($q, $q)"/></xslt:call-template><xslt:value-of select="concat($q, ', ', $q)"/>
            <xslt:call-template name="ddl.replace"><xslt:with-param name="text" select="string($plainColumn)"/><xslt:with-param name="from" select="$q"/><xslt:with-param name="to" select="concat($q, $q)"/></xslt:call-template><xslt:value-of select="concat($q, ')')"/>
          </xslt:otherwise>
        </xslt:choose>
        <xslt:value-of select="concat(', ', $state, ')')"/>
        <xslt:call-template name="ddl.end"/>
      </xslt:if>
      <xslt:if test="$taken">
        <xslt:variable name="text" select="concat('sequence ', $sequence, ' of ', $facts/@name, '.', $column/@name, ' moved from ', $source, ' to ', $next, ': the rows hold ids up to ', $max)"/>
        <xslt:variable name="safe"><xslt:call-template name="ddl.comment-safe"><xslt:with-param name="text" select="$text"/></xslt:call-template></xslt:variable>
        <xslt:value-of select="concat('/* Migrava: moved (sequence): ', $safe, ' */&#10;')"/>
        <xslt:value-of select="substring(dbinfo:CollectUserReport(string($facts/@schema), string($facts/@name), string($safe), 'moved (sequence)'), 1, 0)"/>
      </xslt:if>
    </xslt:if>
  </xslt:template>

  <!-- "SEQUENCE NAME n " of a PostgreSQL identity or serial column for the same product, when its
       sequence is not named as the target would name it (a table renamed since, or a second
       table of that name before it: "t_id_seq1"): the target then holds the same sequences. -->
  <xslt:template name="ddl.pg-sequence-name">
    <xslt:param name="facts"/>
    <xslt:param name="column"/>
    <xslt:if test="$ddl.sourceDialect = 'pg' and $ddl.target = 'pg'">
      <xslt:variable name="q">'</xslt:variable>
      <xslt:variable name="table"><xslt:call-template name="ddl.replace"><xslt:with-param name="text" select="string($facts/@name)"/><xslt:with-param name="from" select="$q"/><xslt:with-param name="to" select="concat($q, $q)"/></xslt:call-template></xslt:variable>
      <xslt:variable name="schema"><xslt:call-template name="ddl.replace"><xslt:with-param name="text" select="string($facts/@schema)"/><xslt:with-param name="from" select="$q"/><xslt:with-param name="to" select="concat($q, $q)"/></xslt:call-template></xslt:variable>
      <xslt:variable name="name"><xslt:call-template name="ddl.replace"><xslt:with-param name="text" select="$column"/><xslt:with-param name="from" select="$q"/><xslt:with-param name="to" select="concat($q, $q)"/></xslt:call-template></xslt:variable>
      <xslt:variable name="rows">
        <xslt:copy-of select="dbinfo:ExecuteQuery(concat(&quot;SELECT s.relname AS q, t.relname || '_' || a.attname || '_seq' AS d FROM pg_catalog.pg_class s JOIN pg_catalog.pg_depend p ON p.objid = s.oid AND p.classid = 'pg_catalog.pg_class'::regclass AND p.refclassid = 'pg_catalog.pg_class'::regclass AND p.deptype IN ('a', 'i') JOIN pg_catalog.pg_class t ON t.oid = p.refobjid JOIN pg_catalog.pg_namespace n ON n.oid = t.relnamespace JOIN pg_catalog.pg_attribute a ON a.attrelid = t.oid AND a.attnum = p.refobjsubid WHERE s.relkind = 'S' AND n.nspname = '&quot;, $schema, &quot;' AND t.relname = '&quot;, $table, &quot;' AND a.attname = '&quot;, $name, &quot;'&quot;))/descendant-or-self::Row"/>
      </xslt:variable>
      <xslt:variable name="row" xmlns:exsl="http://exslt.org/common" select="exsl:node-set($rows)/Row[1]"/>
      <xslt:if test="$row and string($row/@q) != '' and string($row/@q) != string($row/@d)">
        <xslt:text>SEQUENCE NAME </xslt:text>
        <xslt:choose>
          <xslt:when test="translate($row/@q, $ddl.plainWord, '') = '' and translate(substring($row/@q, 1, 1), '0123456789', '') != ''"><xslt:value-of select="$row/@q"/></xslt:when>
          <xslt:otherwise>
            <xslt:text>"</xslt:text>
            <xslt:call-template name="ddl.replace"><xslt:with-param name="text" select="string($row/@q)"/><xslt:with-param name="from" select="'&quot;'"/><xslt:with-param name="to" select="'&quot;&quot;'"/></xslt:call-template>
            <xslt:text>"</xslt:text>
          </xslt:otherwise>
        </xslt:choose>
        <xslt:text> </xslt:text>
      </xslt:if>
    </xslt:if>
  </xslt:template>

  <!-- A MySQL table's storage engine other than the server's InnoDB (MEMORY, MyISAM, Aria...), kept
       by the same product: its indexes' methods (a MEMORY table's HASH) depend on it. -->
  <xslt:template name="ddl.mysql-engine">
    <xslt:param name="facts"/>
    <xslt:variable name="engine"><xslt:call-template name="ddl.mysql-engine-name"><xslt:with-param name="facts" select="$facts"/></xslt:call-template></xslt:variable>
    <xslt:if test="$engine != ''"><xslt:value-of select="concat(' ENGINE=', $engine)"/></xslt:if>
  </xslt:template>

  <!-- The storage engine of a MySQL table for the same product, upper case; empty for InnoDB. -->
  <xslt:template name="ddl.mysql-engine-name">
    <xslt:param name="facts"/>
    <xslt:if test="$ddl.sourceDialect = 'mysql' and $ddl.target = 'mysql'">
      <xslt:variable name="table"><xslt:call-template name="ddl.mysql-text"><xslt:with-param name="text" select="string($facts/@name)"/></xslt:call-template></xslt:variable>
      <xslt:variable name="schema"><xslt:call-template name="ddl.mysql-text"><xslt:with-param name="text" select="string($facts/@schema)"/></xslt:call-template></xslt:variable>
      <xslt:variable name="rows">
        <xslt:copy-of select="dbinfo:ExecuteQuery(concat(&quot;SELECT UPPER(ENGINE) AS e FROM information_schema.TABLES WHERE TABLE_SCHEMA = COALESCE(NULLIF('&quot;, $schema, &quot;', ''), DATABASE()) AND TABLE_NAME = '&quot;, $table, &quot;' AND TABLE_TYPE = 'BASE TABLE'&quot;))/descendant-or-self::Row"/>
      </xslt:variable>
      <xslt:variable name="engine" xmlns:exsl="http://exslt.org/common" select="string(exsl:node-set($rows)/Row[1]/@e)"/>
      <xslt:if test="$engine != 'INNODB' and translate($engine, $ddl.plain, '') = ''"><xslt:value-of select="$engine"/></xslt:if>
    </xslt:if>
  </xslt:template>

  <!-- A partitioned source table: the target table holds every row (the partitions are no tables
       of their own), and a report line names the partitioning that is not carried. -->
  <xslt:template name="ddl.partitioning">
    <xslt:param name="facts"/>
    <xslt:param name="inherits" select="false()"/>
    <xslt:variable name="pgToPg" select="$ddl.sourceDialect = 'pg' and $ddl.target = 'pg' and not($facts/@script = '1')"/>
    <xslt:variable name="rows">
      <xslt:choose>
        <xslt:when test="$facts/@script = '1'"><xslt:copy-of select="$facts/ScriptPartitioning/Row"/></xslt:when>
        <xslt:when test="$ddl.sourceDialect = 'mysql'">
          <xslt:variable name="table"><xslt:call-template name="ddl.mysql-text"><xslt:with-param name="text" select="string($facts/@name)"/></xslt:call-template></xslt:variable>
          <xslt:variable name="schema"><xslt:call-template name="ddl.mysql-text"><xslt:with-param name="text" select="string($facts/@schema)"/></xslt:call-template></xslt:variable>
          <xslt:copy-of select="dbinfo:ExecuteTableQuery(concat(&quot;SELECT TABLE_NAME AS mv_table, CONCAT(PARTITION_METHOD, ' (', PARTITION_EXPRESSION, ')') AS k, COUNT(*) AS n FROM information_schema.PARTITIONS WHERE TABLE_SCHEMA = COALESCE(NULLIF('&quot;, $schema, &quot;', ''), DATABASE()) AND PARTITION_NAME IS NOT NULL GROUP BY TABLE_NAME, PARTITION_METHOD, PARTITION_EXPRESSION&quot;), string($facts/@name))/descendant-or-self::Row"/>
        </xslt:when>
        <xslt:when test="$ddl.sourceDialect = 'pg'">
          <xslt:variable name="table"><xslt:call-template name="ddl.replace"><xslt:with-param name="text" select="string($facts/@name)"/><xslt:with-param name="from" select="&quot;'&quot;"/><xslt:with-param name="to" select="&quot;''&quot;"/></xslt:call-template></xslt:variable>
          <xslt:variable name="schema"><xslt:call-template name="ddl.replace"><xslt:with-param name="text" select="string($facts/@schema)"/><xslt:with-param name="from" select="&quot;'&quot;"/><xslt:with-param name="to" select="&quot;''&quot;"/></xslt:call-template></xslt:variable>
          <xslt:copy-of select="dbinfo:ExecuteTableQuery(concat(&quot;SELECT c.relname AS mv_table, pg_catalog.pg_get_partkeydef(c.oid) AS k, (SELECT count(*) FROM pg_catalog.pg_inherits i WHERE i.inhparent = c.oid) AS n FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace WHERE c.relkind = 'p' AND n.nspname = '&quot;, $schema, &quot;'&quot;), string($facts/@name))/descendant-or-self::Row"/>
        </xslt:when>
      </xslt:choose>
    </xslt:variable>
    <xslt:variable name="row" xmlns:exsl="http://exslt.org/common" select="exsl:node-set($rows)/Row[string(@k) != ''][1]"/>
    <xslt:if test="$row and $pgToPg"><xslt:value-of select="concat(' PARTITION BY ', $row/@k)"/></xslt:if>
    <xslt:if test="$row and not($pgToPg)">
      <xslt:text> </xslt:text>
      <xslt:call-template name="ddl.not-converted">
        <xslt:with-param name="facts" select="$facts"/>
        <xslt:with-param name="construct" select="'partitioning'"/>
        <xslt:with-param name="text" select="concat($facts/@name, ' is partitioned by ', $row/@k, ' in ', $row/@n, ' partitions: one table holds every row')"/>
      </xslt:call-template>
    </xslt:if>
    <!-- A PostgreSQL table that inherits from others: each table holds its own rows. -->
    <xslt:if test="$ddl.sourceDialect = 'pg'">
      <xslt:variable name="table"><xslt:call-template name="ddl.replace"><xslt:with-param name="text" select="string($facts/@name)"/><xslt:with-param name="from" select="&quot;'&quot;"/><xslt:with-param name="to" select="&quot;''&quot;"/></xslt:call-template></xslt:variable>
      <xslt:variable name="schema"><xslt:call-template name="ddl.replace"><xslt:with-param name="text" select="string($facts/@schema)"/><xslt:with-param name="from" select="&quot;'&quot;"/><xslt:with-param name="to" select="&quot;''&quot;"/></xslt:call-template></xslt:variable>
      <xslt:variable name="parents">
        <xslt:choose>
          <xslt:when test="$facts/@script = '1'"><xslt:copy-of select="$facts/ScriptInheritance/Row"/></xslt:when>
          <xslt:otherwise>
          <xslt:copy-of select="dbinfo:ExecuteTableQuery(concat(&quot;SELECT c.relname AS mv_table, string_agg(pn.nspname || '.' || p.relname, ', ' ORDER BY i.inhseqno) AS k FROM pg_catalog.pg_inherits i JOIN pg_catalog.pg_class c ON c.oid = i.inhrelid JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace JOIN pg_catalog.pg_class p ON p.oid = i.inhparent JOIN pg_catalog.pg_namespace pn ON pn.oid = p.relnamespace WHERE p.relkind = 'r' AND n.nspname = '&quot;, $schema, &quot;' GROUP BY c.relname&quot;), string($facts/@name))/descendant-or-self::Row"/>
          <xslt:if test="$inherits">
          <xslt:copy-of select="dbinfo:ExecuteQuery(concat(&quot;SELECT pn.nspname AS s, p.relname AS t FROM pg_catalog.pg_inherits i JOIN pg_catalog.pg_class c ON c.oid = i.inhrelid JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace JOIN pg_catalog.pg_class p ON p.oid = i.inhparent JOIN pg_catalog.pg_namespace pn ON pn.oid = p.relnamespace WHERE p.relkind = 'r' AND n.nspname = '&quot;, $schema, &quot;' AND c.relname = '&quot;, $table, &quot;' ORDER BY i.inhseqno&quot;))/descendant-or-self::Row"/>
          </xslt:if>
          </xslt:otherwise>
        </xslt:choose>
      </xslt:variable>
      <xslt:variable name="parent" xmlns:exsl="http://exslt.org/common" select="exsl:node-set($parents)/Row[string(@k) != ''][1]"/>
      <xslt:if test="$parent and $inherits">
        <xslt:text> INHERITS (</xslt:text>
        <xslt:for-each xmlns:exsl="http://exslt.org/common" select="exsl:node-set($parents)/Row[string(@s) != '']">
          <xslt:if test="position() != 1">, </xslt:if>
          <xslt:call-template name="ddl.table-name">
            <xslt:with-param name="schema" select="string(@s)"/>
            <xslt:with-param name="table" select="string(@t)"/>
          </xslt:call-template>
        </xslt:for-each>
        <xslt:text>)</xslt:text>
      </xslt:if>
      <xslt:if test="$parent and not($inherits)">
        <xslt:text> </xslt:text>
        <xslt:call-template name="ddl.not-converted">
          <xslt:with-param name="facts" select="$facts"/>
          <xslt:with-param name="construct" select="'inheritance'"/>
          <xslt:with-param name="text" select="concat($facts/@name, ' inherits from ', $parent/@k, ': each table holds its own rows')"/>
        </xslt:call-template>
      </xslt:if>
    </xslt:if>
  </xslt:template>

  <!-- The partitions of a PostgreSQL partitioned table, each after its partitioned table, with its
       bound and, partitioned in turn, its own partitioning: the rows load through the table. -->
  <xslt:template name="ddl.pg-partitions">
    <xslt:param name="facts"/>
    <xslt:variable name="table"><xslt:call-template name="ddl.replace"><xslt:with-param name="text" select="string($facts/@name)"/><xslt:with-param name="from" select="&quot;'&quot;"/><xslt:with-param name="to" select="&quot;''&quot;"/></xslt:call-template></xslt:variable>
    <xslt:variable name="schema"><xslt:call-template name="ddl.replace"><xslt:with-param name="text" select="string($facts/@schema)"/><xslt:with-param name="from" select="&quot;'&quot;"/><xslt:with-param name="to" select="&quot;''&quot;"/></xslt:call-template></xslt:variable>
    <xslt:variable name="rows">
      <xslt:copy-of select="dbinfo:ExecuteQuery(concat(&quot;WITH RECURSIVE d AS (SELECT i.inhrelid AS oid, ARRAY[i.inhrelid::pg_catalog.oid] AS path FROM pg_catalog.pg_inherits i JOIN pg_catalog.pg_class p ON p.oid = i.inhparent JOIN pg_catalog.pg_namespace n ON n.oid = p.relnamespace WHERE p.relkind = 'p' AND n.nspname = '&quot;, $schema, &quot;' AND p.relname = '&quot;, $table, &quot;' UNION ALL SELECT i.inhrelid, d.path || i.inhrelid FROM d JOIN pg_catalog.pg_inherits i ON i.inhparent = d.oid) SELECT cn.nspname AS s, c.relname AS t, pn.nspname AS ps, p.relname AS pt, pg_catalog.pg_get_expr(c.relpartbound, c.oid) AS b, CASE WHEN c.relkind = 'p' THEN pg_catalog.pg_get_partkeydef(c.oid) END AS k FROM d JOIN pg_catalog.pg_class c ON c.oid = d.oid JOIN pg_catalog.pg_namespace cn ON cn.oid = c.relnamespace JOIN pg_catalog.pg_inherits i ON i.inhrelid = c.oid JOIN pg_catalog.pg_class p ON p.oid = i.inhparent JOIN pg_catalog.pg_namespace pn ON pn.oid = p.relnamespace WHERE c.relkind IN ('r', 'p') AND c.relispartition ORDER BY d.path&quot;))/descendant-or-self::Row"/>
    </xslt:variable>
    <xslt:for-each xmlns:exsl="http://exslt.org/common" select="exsl:node-set($rows)/Row[string(@b) != '']">
      <xslt:text>CREATE TABLE </xslt:text>
      <xslt:call-template name="ddl.table-name"><xslt:with-param name="schema" select="string(@s)"/><xslt:with-param name="table" select="string(@t)"/></xslt:call-template>
      <xslt:text> PARTITION OF </xslt:text>
      <xslt:call-template name="ddl.table-name"><xslt:with-param name="schema" select="string(@ps)"/><xslt:with-param name="table" select="string(@pt)"/></xslt:call-template>
      <xslt:value-of select="concat(' ', @b)"/>
      <xslt:if test="string(@k) != ''"><xslt:value-of select="concat(' PARTITION BY ', @k)"/></xslt:if>
      <xslt:call-template name="ddl.end"/>
    </xslt:for-each>
  </xslt:template>

  <!-- Whether a generated column's expression reads the same in PostgreSQL and MySQL: names,
       numbers, + - * and parentheses only (PostgreSQL's casts dropped), no function call. The
       export's column lists judge it alike (TableStatistics' PortableGeneratedExpression). -->
  <xslt:template name="ddl.portable-generated">
    <xslt:param name="text"/>
    <xslt:variable name="shape" select="translate(translate($text, ' ', ''), $ddl.plain, 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa')"/>
    <xslt:if test="$text != '' and translate($text, concat($ddl.plain, ' .+-*():`&quot;'), '') = '' and not(contains($shape, 'a(')) and not(contains($shape, '`(')) and not(contains($shape, '&quot;('))">1</xslt:if>
  </xslt:template>

  <!-- A generated column of the source (its catalog row): written as one from MySQL to MySQL and
       from PostgreSQL to PostgreSQL, and between the two where its expression reads the same in
       both (MySQL's virtual columns stored in PostgreSQL, which has no others); the export leaves
       its values out then. Elsewhere the column is a plain one that the data fills, and a report
       line names it. -->
  <xslt:template name="ddl.generated">
    <xslt:param name="facts"/>
    <xslt:param name="row"/>
    <xslt:variable name="stored" select="$ddl.sourceDialect = 'pg' or contains(translate(string($row/@e), $ddl.lower, $ddl.upper), 'STORED')"/>
    <xslt:variable name="portable">
      <xslt:if test="($ddl.sourceDialect = 'pg' and $ddl.generatedForm = 'mysql') or ($ddl.sourceDialect = 'mysql' and $ddl.generatedForm = 'pg')">
        <xslt:call-template name="ddl.portable-generated"><xslt:with-param name="text" select="string($row/@g)"/></xslt:call-template>
      </xslt:if>
    </xslt:variable>
    <xslt:choose>
      <xslt:when test="not($row)"/>
      <xslt:when test="$portable = '1'">
        <xslt:choose>
          <xslt:when test="$ddl.generatedForm = 'pg'"> GENERATED ALWAYS AS (</xslt:when>
          <xslt:otherwise> AS (</xslt:otherwise>
        </xslt:choose>
        <xslt:call-template name="ddl.expression"><xslt:with-param name="text" select="string($row/@g)"/></xslt:call-template>
        <xslt:choose>
          <xslt:when test="$ddl.generatedForm = 'pg'">) STORED</xslt:when>
          <xslt:otherwise>) PERSISTENT</xslt:otherwise>
        </xslt:choose>
      </xslt:when>
      <xslt:when test="$ddl.sourceDialect = 'pg' and $ddl.generatedForm = 'pg'">
        <xslt:value-of select="concat(' GENERATED ALWAYS AS (', $row/@g, ') STORED')"/>
      </xslt:when>
      <xslt:when test="$ddl.sourceDialect = 'mysql' and $ddl.generatedForm = 'mysql'">
        <xslt:value-of select="concat(' AS (', $row/@g, ')')"/>
        <xslt:choose>
          <xslt:when test="$stored"> PERSISTENT</xslt:when>
          <xslt:otherwise> VIRTUAL</xslt:otherwise>
        </xslt:choose>
      </xslt:when>
      <xslt:otherwise>
        <xslt:text> </xslt:text>
        <xslt:call-template name="ddl.not-converted">
          <xslt:with-param name="facts" select="$facts"/>
          <xslt:with-param name="construct" select="'generated column'"/>
          <xslt:with-param name="text" select="concat($row/@c, ' is generated as (', $row/@g, '): a plain column holds its values')"/>
        </xslt:call-template>
        </xslt:otherwise>
      </xslt:choose>
    </xslt:template>

  <!-- An unsigned integer type for a target whose catalog gives it the signed type of the same
       width (a target without unsigned types): the next wider signed type, which holds the whole
       range (UBIGINT: NUMERIC(20)). Any other type keeps its mapping. -->
  <xslt:template name="ddl.unsigned-type">
    <xslt:param name="internal"/>
    <xslt:param name="mapped"/>
    <xslt:variable name="same">
      <xslt:choose>
        <xslt:when test="$internal = 'UTINYINT'">TINYINT</xslt:when>
        <xslt:when test="$internal = 'USMALLINT'">SMALLINT</xslt:when>
        <xslt:when test="$internal = 'UINTEGER'">INTEGER</xslt:when>
        <xslt:when test="$internal = 'UBIGINT'">BIGINT</xslt:when>
      </xslt:choose>
    </xslt:variable>
    <xslt:variable name="signed">
      <xslt:if test="$same != ''">
        <xslt:call-template name="ddl.last-part"><xslt:with-param name="text" select="dbinfo:GetDefDBMSToDBMSStr(0, 0, 0, 0, string($same), string($same), 0, 0, 0, 0, 0, 1)"/></xslt:call-template>
      </xslt:if>
    </xslt:variable>
    <xslt:variable name="signedSame" select="$same != '' and translate($signed, $ddl.lower, $ddl.upper) = translate($mapped, $ddl.lower, $ddl.upper)"/>
    <xslt:choose>
      <xslt:when test="not($signedSame)"><xslt:value-of select="$mapped"/></xslt:when>
      <xslt:when test="$internal = 'UBIGINT'">
        <xslt:variable name="numeric"><xslt:call-template name="ddl.last-part"><xslt:with-param name="text" select="dbinfo:GetDefDBMSToDBMSStr(0, 0, 0, 0, 'NUMERIC', 'NUMERIC', 20, 20, 20, 0, 0, 1)"/></xslt:call-template></xslt:variable>
        <xslt:value-of select="$numeric"/>
      </xslt:when>
      <xslt:otherwise>
        <xslt:variable name="wider">
          <xslt:choose>
            <xslt:when test="$internal = 'UTINYINT'">SMALLINT</xslt:when>
            <xslt:when test="$internal = 'USMALLINT'">INTEGER</xslt:when>
            <xslt:otherwise>BIGINT</xslt:otherwise>
          </xslt:choose>
        </xslt:variable>
        <xslt:call-template name="ddl.last-part"><xslt:with-param name="text" select="dbinfo:GetDefDBMSToDBMSStr(0, 0, 0, 0, string($wider), string($wider), 0, 0, 0, 0, 0, 1)"/></xslt:call-template>
      </xslt:otherwise>
    </xslt:choose>
  </xslt:template>

  <!-- " CHECK (...)" over the values of a MySQL enum or set column, for targets other than MySQL:
       an enum's value is one of them, a set's a comma list of them (PostgreSQL only; elsewhere a
       report line). -->
  <xslt:template name="ddl.value-list-check">
    <xslt:param name="facts"/>
    <xslt:param name="column"/>
    <xslt:param name="row"/>
    <xslt:variable name="kind" select="translate(string($row/@d), $ddl.upper, $ddl.lower)"/>
    <xslt:variable name="type" select="string($row/@t)"/>
    <xslt:variable name="values" select="substring(substring-after($type, '('), 1, string-length(substring-after($type, '(')) - 1)"/>
    <xslt:variable name="name"><xslt:call-template name="ddl.column-name"><xslt:with-param name="facts" select="$facts"/><xslt:with-param name="column" select="string($column/@name)"/></xslt:call-template></xslt:variable>
    <xslt:choose>
      <xslt:when test="$ddl.sourceDialect = 'pg' and $ddl.target != 'pg' and $ddl.target != 'mysql' and string($row/@ev) != ''"><xslt:value-of select="concat(' CHECK (', $name, ' IN (', $row/@ev, '))')"/></xslt:when>
      <xslt:when test="$ddl.sourceDialect != 'mysql' or $ddl.target = 'mysql' or $values = ''"/>
      <xslt:when test="$kind = 'enum'"><xslt:value-of select="concat(' CHECK (', $name, ' IN (', $values, '))')"/></xslt:when>
      <xslt:when test="$kind = 'set' and $ddl.target = 'pg'"><xslt:value-of select="concat(&quot; CHECK (&quot;, $name, &quot; = '' OR string_to_array(&quot;, $name, &quot;, ',') &lt;@ ARRAY[&quot;, $values, '])')"/></xslt:when>
      <xslt:when test="$kind = 'set'">
        <xslt:text> </xslt:text>
        <xslt:call-template name="ddl.not-converted">
          <xslt:with-param name="facts" select="$facts"/>
          <xslt:with-param name="construct" select="'set'"/>
          <xslt:with-param name="text" select="concat($column/@name, ' ', $type, ' holds its values as text')"/>
        </xslt:call-template>
      </xslt:when>
    </xslt:choose>
  </xslt:template>

  <!-- The text after the last "__MV_DELIM_DOT__" (a type mapping's target). -->
  <xslt:template name="ddl.last-part">
    <xslt:param name="text"/>
    <xslt:choose>
      <xslt:when test="contains($text, '__MV_DELIM_DOT__')">
        <xslt:call-template name="ddl.last-part"><xslt:with-param name="text" select="substring-after($text, '__MV_DELIM_DOT__')"/></xslt:call-template>
      </xslt:when>
      <xslt:otherwise><xslt:value-of select="normalize-space($text)"/></xslt:otherwise>
    </xslt:choose>
  </xslt:template>

  <!-- The clock functions of a default, as the target writes them; empty for other texts. -->
  <xslt:template name="ddl.clock">
    <xslt:param name="text"/>
    <xslt:param name="type"/>
    <xslt:variable name="u" select="translate(normalize-space($text), $ddl.lower, $ddl.upper)"/>
    <xslt:variable name="bare" select="substring-before(concat($u, '('), '(')"/>
    <xslt:variable name="fraction" select="substring-before(substring-after($type, '('), ')')"/>
    <xslt:choose>
      <xslt:when test="$bare = 'CURRENT_TIMESTAMP' or $bare = 'NOW' or $bare = 'LOCALTIMESTAMP' or $bare = 'TRANSACTION_TIMESTAMP' or $bare = 'STATEMENT_TIMESTAMP'">
        <xslt:text>CURRENT_TIMESTAMP</xslt:text>
        <xslt:if test="$ddl.target = 'mysql' and $fraction != '' and $fraction != '0'"><xslt:value-of select="concat('(', $fraction, ')')"/></xslt:if>
      </xslt:when>
      <xslt:when test="$bare = 'CURRENT_DATE' or $bare = 'CURDATE'">CURRENT_DATE</xslt:when>
      <xslt:when test="$bare = 'CURRENT_TIME' or $bare = 'CURTIME' or $bare = 'LOCALTIME'">CURRENT_TIME</xslt:when>
    </xslt:choose>
  </xslt:template>

  <!-- " DEFAULT x" of a column, the source default re-written for the target. -->
  <xslt:template name="ddl.default">
    <xslt:param name="facts"/>
    <xslt:param name="column"/>
    <xslt:param name="type"/>
    <xslt:variable name="text" select="normalize-space($column/@default)"/>
    <xslt:variable name="u" select="translate($text, $ddl.lower, $ddl.upper)"/>
    <!-- PostgreSQL's casts after a value, outside a literal. -->
    <xslt:variable name="value">
      <xslt:choose>
        <xslt:when test="starts-with($text, &quot;'&quot;)"><xslt:value-of select="$text"/></xslt:when>
        <xslt:when test="contains($text, '::') and $ddl.sourceDialect = 'pg'"><xslt:value-of select="substring-before($text, '::')"/></xslt:when>
        <xslt:otherwise><xslt:value-of select="$text"/></xslt:otherwise>
      </xslt:choose>
    </xslt:variable>
    <xslt:variable name="clock">
      <xslt:call-template name="ddl.clock">
        <xslt:with-param name="text" select="$value"/>
        <xslt:with-param name="type" select="$type"/>
      </xslt:call-template>
    </xslt:variable>
    <xslt:variable name="number" select="translate($value, '0123456789.-+eE()', '') = '' and $value != ''"/>
    <xslt:choose>
      <xslt:when test="$text = '' or $u = 'NULL' or starts-with($u, 'NULL::')"/>
      <!-- MySQL's zero date: the target has none, its rows arrive as 0001-01-01 and so does the
           default, with a report line naming the column. -->
      <xslt:when test="$ddl.sourceDialect = 'mysql' and $ddl.target != 'mysql' and starts-with($text, &quot;'0000-00-00&quot;) and translate($text, &quot;0-:. '&quot;, '') = ''">
        <xslt:variable name="day" select="concat(&quot;'0001-01-01&quot;, substring($text, 12))"/>
        <xslt:value-of select="concat(' DEFAULT ', $day, ' ')"/>
        <xslt:call-template name="ddl.not-converted">
          <xslt:with-param name="facts" select="$facts"/>
          <xslt:with-param name="construct" select="'default'"/>
          <xslt:with-param name="text" select="concat($column/@name, ' DEFAULT ', $text, ' is the zero date, which the target lacks: ', $day, ' as in its rows')"/>
        </xslt:call-template>
      </xslt:when>
      <!-- PostgreSQL's infinite dates and times: another product has none, the column is left
           without its default and named. -->
      <xslt:when test="$ddl.sourceDialect = 'pg' and $ddl.target != 'pg' and (starts-with(translate($text, $ddl.upper, $ddl.lower), &quot;'infinity'&quot;) or starts-with(translate($text, $ddl.upper, $ddl.lower), &quot;'-infinity'&quot;))">
        <xslt:text> </xslt:text>
        <xslt:call-template name="ddl.not-converted">
          <xslt:with-param name="facts" select="$facts"/>
          <xslt:with-param name="construct" select="'default'"/>
          <xslt:with-param name="text" select="concat($column/@name, ' DEFAULT ', $text, ' is an infinite value, which the target lacks')"/>
        </xslt:call-template>
      </xslt:when>
      <xslt:when test="starts-with($text, &quot;'&quot;)">
        <xslt:text> DEFAULT </xslt:text>
        <xslt:call-template name="ddl.literal">
          <xslt:with-param name="text"><xslt:call-template name="ddl.literal-text"><xslt:with-param name="text" select="$text"/></xslt:call-template></xslt:with-param>
        </xslt:call-template>
      </xslt:when>
      <!-- A number as a boolean's default: PostgreSQL takes no integer there. -->
      <xslt:when test="$number and $ddl.target = 'pg' and translate($type, $ddl.lower, $ddl.upper) = 'BOOLEAN' and number(translate($value, '()', '')) = number(translate($value, '()', ''))">
        <xslt:text> DEFAULT </xslt:text>
        <xslt:choose>
          <xslt:when test="number(translate($value, '()', '')) = 0">false</xslt:when>
          <xslt:otherwise>true</xslt:otherwise>
        </xslt:choose>
      </xslt:when>
      <xslt:when test="$number"><xslt:value-of select="concat(' DEFAULT ', translate($value, '()', ''))"/></xslt:when>
      <xslt:when test="$u = 'TRUE' or $u = 'FALSE' or $u = &quot;B'1'&quot; or $u = &quot;B'0'&quot;">
        <xslt:variable name="on" select="$u = 'TRUE' or $u = &quot;B'1'&quot;"/>
        <xslt:text> DEFAULT </xslt:text>
        <xslt:choose>
          <xslt:when test="$ddl.target = 'pg' and translate($type, $ddl.lower, $ddl.upper) = 'BOOLEAN'"><xslt:value-of select="substring('falsetrue', 1 + 5 * $on, 5 - $on)"/></xslt:when>
          <xslt:otherwise><xslt:value-of select="number($on)"/></xslt:otherwise>
        </xslt:choose>
      </xslt:when>
      <xslt:when test="$clock != '' and not($ddl.sourceDialect = 'pg' and $ddl.target = 'pg')"><xslt:value-of select="concat(' DEFAULT ', $clock)"/></xslt:when>
      <xslt:when test="$ddl.sourceDialect = $ddl.target">
        <xslt:value-of select="concat(' DEFAULT ', $text)"/>
      </xslt:when>
      <!-- A PostgreSQL sequence's next value (nextval('s.n'::regclass), plain names) as MariaDB's. -->
      <xslt:when test="$ddl.sourceDialect = 'pg' and $ddl.mariadb and starts-with($text, &quot;nextval('&quot;) and substring($text, string-length($text) - 11) = &quot;'::regclass)&quot; and not(contains($text, '&quot;'))">
        <xslt:variable name="sequence" select="substring($text, 10, string-length($text) - 21)"/>
        <xslt:variable name="schema" select="concat(substring-before($sequence, '.'), substring('public', 1, 6 * number(not(contains($sequence, '.')))))"/>
        <xslt:variable name="name" select="concat(substring-after($sequence, '.'), substring($sequence, 1, string-length($sequence) * number(not(contains($sequence, '.')))))"/>
        <xslt:text> DEFAULT NEXTVAL(</xslt:text>
        <xslt:call-template name="ddl.layout">
          <xslt:with-param name="name" select="dbinfo:TranslateObjectName('Sequence', string($schema), string($name), '', '', '', '', 0, number($ddl.schemas))"/>
        </xslt:call-template>
        <xslt:text>)</xslt:text>
      </xslt:when>
      <xslt:otherwise>
        <xslt:text> </xslt:text>
        <xslt:call-template name="ddl.not-converted">
          <xslt:with-param name="facts" select="$facts"/>
          <xslt:with-param name="construct" select="'default'"/>
          <xslt:with-param name="text" select="concat($column/@name, ' DEFAULT ', $text)"/>
        </xslt:call-template>
      </xslt:otherwise>
    </xslt:choose>
  </xslt:template>

  <!-- A MySQL column's clock update (its query row): kept for MySQL with the fraction digits of
       the column's type (MySQL takes no other), marked for the others. -->
  <xslt:template name="ddl.on-update">
    <xslt:param name="facts"/>
    <xslt:param name="row"/>
    <xslt:param name="type"/>
    <xslt:variable name="digits" select="substring-before(substring-after(translate(string($row/@e), $ddl.upper, $ddl.lower), 'current_timestamp('), ')')"/>
    <xslt:variable name="precision"><xslt:if test="$digits != '' and translate($digits, '0123456789', '') = ''"><xslt:value-of select="concat('(', $digits, ')')"/></xslt:if></xslt:variable>
    <xslt:variable name="typeDigits" select="substring-before(substring-after($type, '('), ')')"/>
    <xslt:choose>
      <xslt:when test="not($row)"/>
      <xslt:when test="$ddl.target = 'mysql'">
        <xslt:text> ON UPDATE CURRENT_TIMESTAMP</xslt:text>
        <xslt:if test="$typeDigits != '' and translate($typeDigits, '0123456789', '') = ''"><xslt:value-of select="concat('(', $typeDigits, ')')"/></xslt:if>
      </xslt:when>
      <xslt:otherwise>
        <xslt:text> </xslt:text>
        <xslt:call-template name="ddl.not-converted">
          <xslt:with-param name="facts" select="$facts"/>
          <xslt:with-param name="construct" select="'ON UPDATE CURRENT_TIMESTAMP'"/>
          <xslt:with-param name="text" select="concat($row/@c, ' ON UPDATE CURRENT_TIMESTAMP', $precision)"/>
        </xslt:call-template>
      </xslt:otherwise>
    </xslt:choose>
  </xslt:template>

  <!-- A text as the body of a MySQL string literal (apostrophes and backslashes doubled). -->
  <xslt:template name="ddl.mysql-text">
    <xslt:param name="text"/>
    <xslt:variable name="slashes"><xslt:call-template name="ddl.replace"><xslt:with-param name="text" select="$text"/><xslt:with-param name="from" select="'\'"/><xslt:with-param name="to" select="'\\'"/></xslt:call-template></xslt:variable>
    <xslt:call-template name="ddl.replace"><xslt:with-param name="text" select="string($slashes)"/><xslt:with-param name="from" select="&quot;'&quot;"/><xslt:with-param name="to" select="&quot;''&quot;"/></xslt:call-template>
  </xslt:template>

  <!-- The identity column of a table whose key the target keeps inside CREATE TABLE. -->
  <xslt:template name="ddl.identity-key">
    <xslt:param name="facts"/>
    <xslt:variable name="identity" select="$facts/Columns/Column[@identity_start][1]"/>
    <xslt:variable name="pk" select="($facts//PrimaryKey[REFERENCE/@column = $identity/@name])[1]"/>
    <xslt:variable name="uk" select="($facts//UniqueConstraint[REFERENCE/@column = $identity/@name])[1]"/>
    <xslt:text>  </xslt:text>
    <xslt:choose>
      <xslt:when test="$pk">
        <xslt:text>PRIMARY KEY </xslt:text>
        <xslt:call-template name="ddl.column-list">
          <xslt:with-param name="facts" select="$facts"/>
          <xslt:with-param name="names" select="$pk/REFERENCE/@column"/>
        </xslt:call-template>
        <!-- MySQL wants an AUTO_INCREMENT column first in some key (error 1075). -->
        <xslt:if test="string($pk/REFERENCE[1]/@column) != string($identity/@name)">
          <xslt:text>,&#10;  KEY </xslt:text>
          <xslt:call-template name="ddl.column-list">
            <xslt:with-param name="facts" select="$facts"/>
            <xslt:with-param name="names" select="$identity/@name"/>
          </xslt:call-template>
        </xslt:if>
      </xslt:when>
      <xslt:when test="$uk">
        <xslt:text>UNIQUE KEY </xslt:text>
        <xslt:call-template name="ddl.object-name">
          <xslt:with-param name="facts" select="$facts"/>
          <xslt:with-param name="kind" select="'UniqueConstraint'"/>
          <xslt:with-param name="name" select="string($uk/@name)"/>
        </xslt:call-template>
        <xslt:text> </xslt:text>
        <xslt:call-template name="ddl.column-list">
          <xslt:with-param name="facts" select="$facts"/>
          <xslt:with-param name="names" select="$uk/REFERENCE/@column"/>
        </xslt:call-template>
        <xslt:if test="string($uk/REFERENCE[1]/@column) != string($identity/@name)">
          <xslt:text>,&#10;  KEY </xslt:text>
          <xslt:call-template name="ddl.column-list">
            <xslt:with-param name="facts" select="$facts"/>
            <xslt:with-param name="names" select="$identity/@name"/>
          </xslt:call-template>
        </xslt:if>
      </xslt:when>
      <xslt:otherwise>
        <xslt:text>KEY </xslt:text>
        <xslt:call-template name="ddl.column-list">
          <xslt:with-param name="facts" select="$facts"/>
          <xslt:with-param name="names" select="$identity/@name"/>
        </xslt:call-template>
      </xslt:otherwise>
    </xslt:choose>
    <xslt:text>&#10;</xslt:text>
  </xslt:template>

  <!-- The comment of the table (column empty) or of one column, from the facts. -->
  <xslt:template name="ddl.comment-of">
    <xslt:param name="facts"/>
    <xslt:param name="column"/>
    <xslt:variable name="comment" select="($facts//Comment[string(@column) = string($column)])[1]"/>
    <xslt:if test="$comment">
      <xslt:call-template name="ddl.replace"><xslt:with-param name="text" select="string($comment/@clause)"/><xslt:with-param name="from" select="&quot;''&quot;"/><xslt:with-param name="to" select="&quot;'&quot;"/></xslt:call-template>
    </xslt:if>
  </xslt:template>

  <!-- ======================================================================= CREATE TABLE -->

  <xslt:template name="ddl.create-table">
    <xslt:param name="facts"/>
    <xslt:variable name="identities" select="$ddl.target = 'pg' or $ddl.target = 'mysql'"/>
    <xslt:variable name="convertIdentity"><xslt:call-template name="ddl.switch"><xslt:with-param name="name" select="'CONVERT_IDENTITY_COLUMNS'"/></xslt:call-template></xslt:variable>
    <xslt:variable name="convertDefaults"><xslt:call-template name="ddl.switch"><xslt:with-param name="name" select="'CONVERT_DEFAULTS'"/></xslt:call-template></xslt:variable>
    <xslt:variable name="convertComments"><xslt:call-template name="ddl.switch"><xslt:with-param name="name" select="'CONVERT_COMMENTS'"/></xslt:call-template></xslt:variable>
    <xslt:variable name="identity" select="$facts/Columns/Column[@identity_start][$convertIdentity = '1'][1]"/>
    <xslt:variable name="inlineKey" select="$ddl.target = 'mysql' and $identity"/>
    <xslt:variable name="kept">
      <xslt:for-each select="$facts/Columns/Column">
        <xslt:variable name="k"><xslt:call-template name="ddl.kept"><xslt:with-param name="facts" select="$facts"/><xslt:with-param name="column" select="@name"/></xslt:call-template></xslt:variable>
        <xslt:if test="$k = '1'"><xslt:value-of select="concat('|', @name, '|')"/></xslt:if>
      </xslt:for-each>
    </xslt:variable>
    <!-- A MySQL source's catalog rows of its columns: the complete type (enum and set values,
         unsigned, zerofill, display width), character set and collation, "ON UPDATE
         CURRENT_TIMESTAMP", generation expressions, and the temporal columns' nullability and fraction
         digits. The column facts do not hold them (MariaDB's driver reports an enum as a one-character
         column, every TIMESTAMP as nullable and no fraction digits). -->
    <xslt:variable name="catalogRowText">
      <!-- A script's table: the rows its statement gives. -->
      <xslt:copy-of select="$facts[@script = '1']/ScriptCatalogRows/Row"/>
      <xslt:if test="$ddl.sourceDialect = 'mysql' and not($facts/@script = '1')">
        <xslt:variable name="table"><xslt:call-template name="ddl.mysql-text"><xslt:with-param name="text" select="string($facts/@name)"/></xslt:call-template></xslt:variable>
        <xslt:variable name="schema"><xslt:call-template name="ddl.mysql-text"><xslt:with-param name="text" select="string($facts/@schema)"/></xslt:call-template></xslt:variable>
        <!-- The databases the schema's foreign keys reference, each read with its name as a literal:
             a join on the referenced name alone makes the server scan every database. The empty last
             branch keeps the columns a union, which the server does not merge into the join (merged,
             a lone literal is lost to the join's equality and every database is scanned again). -->
        <xslt:variable name="referencedRowText">
          <xslt:copy-of select="dbinfo:ExecuteTableQuery(concat(&quot;SELECT DISTINCT 'refs' AS mv_table, REFERENCED_TABLE_SCHEMA AS s FROM information_schema.KEY_COLUMN_USAGE WHERE TABLE_SCHEMA = COALESCE(NULLIF('&quot;, $schema, &quot;', ''), DATABASE()) AND REFERENCED_TABLE_SCHEMA IS NOT NULL ORDER BY s&quot;), 'refs')/descendant-or-self::Row"/>
        </xslt:variable>
        <xslt:variable name="referencedColumns">
          <xslt:for-each xmlns:exsl="http://exslt.org/common" select="exsl:node-set($referencedRowText)/Row">
            <xslt:text>SELECT TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME, EXTRA, COLUMN_TYPE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = '</xslt:text>
            <xslt:call-template name="ddl.mysql-text"><xslt:with-param name="text" select="string(@s)"/></xslt:call-template>
            <xslt:text>' UNION ALL </xslt:text>
          </xslt:for-each>
          <xslt:text>SELECT TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME, EXTRA, COLUMN_TYPE FROM information_schema.COLUMNS WHERE 0</xslt:text>
        </xslt:variable>
        <xslt:copy-of select="dbinfo:ExecuteTableQuery(concat(&quot;SELECT c.TABLE_NAME AS mv_table, c.COLUMN_NAME AS c, c.EXTRA AS e, c.IS_NULLABLE AS n, c.DATETIME_PRECISION AS p, c.COLUMN_TYPE AS t, c.DATA_TYPE AS d, c.CHARACTER_SET_NAME AS cs, c.COLLATION_NAME AS co, t.TABLE_COLLATION AS tc, c.GENERATION_EXPRESSION AS g, c.CHARACTER_MAXIMUM_LENGTH AS l, f.fi AS fi FROM information_schema.COLUMNS c JOIN (SELECT TABLE_NAME, TABLE_COLLATION FROM information_schema.TABLES WHERE TABLE_SCHEMA = COALESCE(NULLIF('&quot;, $schema, &quot;', ''), DATABASE())) t ON t.TABLE_NAME = c.TABLE_NAME LEFT JOIN (SELECT k.TABLE_NAME AS tn, k.COLUMN_NAME AS cn, MAX(r.EXTRA LIKE '%auto_increment%' AND r.COLUMN_TYPE LIKE 'bigint%unsigned%') AS fi FROM information_schema.KEY_COLUMN_USAGE k JOIN (&quot;, string($referencedColumns), &quot;) r ON r.TABLE_SCHEMA = k.REFERENCED_TABLE_SCHEMA AND r.TABLE_NAME = k.REFERENCED_TABLE_NAME AND r.COLUMN_NAME = k.REFERENCED_COLUMN_NAME WHERE k.TABLE_SCHEMA = COALESCE(NULLIF('&quot;, $schema, &quot;', ''), DATABASE()) GROUP BY k.TABLE_NAME, k.COLUMN_NAME) f ON f.tn = c.TABLE_NAME AND f.cn = c.COLUMN_NAME WHERE c.TABLE_SCHEMA = COALESCE(NULLIF('&quot;, $schema, &quot;', ''), DATABASE())&quot;), string($facts/@name))/descendant-or-self::Row"/>
      </xslt:if>
      <xslt:if test="$ddl.sourceDialect = 'pg' and not($facts/@script = '1')">
        <xslt:variable name="table"><xslt:call-template name="ddl.replace"><xslt:with-param name="text" select="string($facts/@name)"/><xslt:with-param name="from" select="&quot;'&quot;"/><xslt:with-param name="to" select="&quot;''&quot;"/></xslt:call-template></xslt:variable>
        <xslt:variable name="schema"><xslt:call-template name="ddl.replace"><xslt:with-param name="text" select="string($facts/@schema)"/><xslt:with-param name="from" select="&quot;'&quot;"/><xslt:with-param name="to" select="&quot;''&quot;"/></xslt:call-template></xslt:variable>
        <xslt:copy-of select="dbinfo:ExecuteTableQuery(concat(&quot;SELECT r.relname AS mv_table, a.attname AS c, pg_catalog.format_type(a.atttypid, a.atttypmod) AS t, t.typtype AS k, CASE WHEN a.attgenerated = 's' THEN pg_catalog.pg_get_expr(d.adbin, d.adrelid) END AS g, CASE WHEN t.typtype = 'e' THEN (SELECT string_agg(pg_catalog.quote_literal(e.enumlabel), ',' ORDER BY e.enumsortorder) FROM pg_catalog.pg_enum e WHERE e.enumtypid = t.oid) END AS ev, CASE WHEN t.typtype = 'e' THEN (SELECT max(length(e.enumlabel)) FROM pg_catalog.pg_enum e WHERE e.enumtypid = t.oid) END AS l, CASE WHEN a.attcollation &lt;&gt; t.typcollation THEN (SELECT CASE WHEN cn.nspname = 'pg_catalog' THEN '' ELSE pg_catalog.quote_ident(cn.nspname) || '.' END || pg_catalog.quote_ident(co.collname) FROM pg_catalog.pg_collation co JOIN pg_catalog.pg_namespace cn ON cn.oid = co.collnamespace WHERE co.oid = a.attcollation) END AS co, CASE WHEN a.attislocal THEN '1' ELSE '0' END AS il, CASE WHEN a.attgenerated = '' THEN pg_catalog.pg_get_expr(d.adbin, d.adrelid) END AS df, CASE WHEN a.attnotnull AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_inherits pi JOIN pg_catalog.pg_attribute pa ON pa.attrelid = pi.inhparent AND pa.attname = a.attname WHERE pi.inhrelid = a.attrelid AND pa.attnotnull) THEN '1' ELSE '0' END AS nn, CAST(a.attidentity AS text) AS ai, (SELECT dn.nspname FROM pg_catalog.pg_depend dd JOIN pg_catalog.pg_class ds ON ds.oid = dd.refobjid AND ds.relkind = 'S' JOIN pg_catalog.pg_namespace dn ON dn.oid = ds.relnamespace WHERE dd.classid = 'pg_catalog.pg_attrdef'::regclass AND dd.objid = d.oid AND dd.refclassid = 'pg_catalog.pg_class'::regclass AND pg_catalog.pg_get_expr(d.adbin, d.adrelid) = 'nextval(' || pg_catalog.quote_literal(CAST(CAST(ds.oid AS regclass) AS text)) || '::regclass)' LIMIT 1) AS dn, (SELECT ds.relname FROM pg_catalog.pg_depend dd JOIN pg_catalog.pg_class ds ON ds.oid = dd.refobjid AND ds.relkind = 'S' WHERE dd.classid = 'pg_catalog.pg_attrdef'::regclass AND dd.objid = d.oid AND dd.refclassid = 'pg_catalog.pg_class'::regclass AND pg_catalog.pg_get_expr(d.adbin, d.adrelid) = 'nextval(' || pg_catalog.quote_literal(CAST(CAST(ds.oid AS regclass) AS text)) || '::regclass)' LIMIT 1) AS dr, q.qn, q.qr, q.qk, q.qt, q.qs, q.qi, q.qmin, q.qmax, q.qc, q.qy, CAST(y.l AS text) AS ql, CASE WHEN y.c THEN '1' ELSE '0' END AS qd, (SELECT CAST(v.n AS text) FROM (SELECT CASE WHEN y.c IS NULL THEN CAST(q.qs AS numeric) WHEN y.c THEN y.l + CAST(q.qi AS numeric) ELSE y.l END AS n) v WHERE v.n &lt;= q.qx AND v.n &gt;= q.qm) AS qv FROM pg_catalog.pg_attribute a JOIN pg_catalog.pg_class r ON r.oid = a.attrelid JOIN pg_catalog.pg_namespace n ON n.oid = r.relnamespace JOIN pg_catalog.pg_type t ON t.oid = a.atttypid LEFT JOIN pg_catalog.pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum LEFT JOIN LATERAL (SELECT sn.nspname AS qn, sc.relname AS qr, CAST(dp.deptype AS text) AS qk, pg_catalog.format_type(ps.seqtypid, NULL) AS qt, CAST(ps.seqstart AS text) AS qs, CAST(ps.seqincrement AS text) AS qi, CAST(ps.seqmin AS text) AS qmin, CAST(ps.seqmax AS text) AS qmax, CAST(ps.seqcache AS text) AS qc, CASE WHEN ps.seqcycle THEN '1' ELSE '0' END AS qy, ps.seqmax AS qx, ps.seqmin AS qm, CASE WHEN pg_catalog.has_sequence_privilege(sc.oid, 'SELECT') THEN pg_catalog.query_to_xml('SELECT last_value, is_called FROM ' || pg_catalog.quote_ident(sn.nspname) || '.' || pg_catalog.quote_ident(sc.relname), false, true, '') END AS qx_doc FROM pg_catalog.pg_depend dp JOIN pg_catalog.pg_class sc ON sc.oid = dp.objid AND sc.relkind = 'S' JOIN pg_catalog.pg_namespace sn ON sn.oid = sc.relnamespace JOIN pg_catalog.pg_sequence ps ON ps.seqrelid = sc.oid WHERE dp.classid = 'pg_catalog.pg_class'::regclass AND dp.refclassid = 'pg_catalog.pg_class'::regclass AND dp.refobjid = a.attrelid AND dp.refobjsubid = a.attnum AND dp.deptype IN ('a', 'i') LIMIT 1) q ON true LEFT JOIN LATERAL (SELECT CAST(CAST((pg_catalog.xpath('/row/last_value/text()', q.qx_doc))[1] AS text) AS numeric) AS l, CAST((pg_catalog.xpath('/row/is_called/text()', q.qx_doc))[1] AS text) = 'true' AS c) y ON true WHERE n.nspname = '&quot;, $schema, &quot;' AND r.relkind NOT IN ('i', 'I', 'S', 't', 'c') AND a.attnum &gt; 0 AND NOT a.attisdropped&quot;), string($facts/@name))/descendant-or-self::Row"/>
      </xslt:if>
    </xslt:variable>
    <xslt:variable name="catalogRows" xmlns:exsl="http://exslt.org/common" select="exsl:node-set($catalogRowText)/Row"/>
    <!-- PostgreSQL to MariaDB: a serial or identity column whose own sequence the source's routines
         name (nextval('t_id_seq'), currval) takes its values from a MariaDB sequence of that name,
         so that the code and the column draw from one source; AUTO_INCREMENT for the others. -->
    <xslt:variable name="codeSequenceText">
      <xslt:if test="$ddl.target = 'mysql' and $ddl.sequences and $ddl.sourceDialect = 'pg' and not($facts/@script = '1') and $convertIdentity = '1' and $facts/Columns/Column[@identity_start]">
        <xslt:variable name="schema"><xslt:call-template name="ddl.replace"><xslt:with-param name="text" select="string($facts/@schema)"/><xslt:with-param name="from" select="&quot;'&quot;"/><xslt:with-param name="to" select="&quot;''&quot;"/></xslt:call-template></xslt:variable>
        <xslt:copy-of select="dbinfo:ExecuteTableQuery(concat(&quot;SELECT r.relname AS mv_table, a.attname AS c FROM pg_catalog.pg_depend d JOIN pg_catalog.pg_class sc ON sc.oid = d.objid AND sc.relkind = 'S' JOIN pg_catalog.pg_class r ON r.oid = d.refobjid JOIN pg_catalog.pg_namespace n ON n.oid = r.relnamespace JOIN pg_catalog.pg_namespace sn ON sn.oid = sc.relnamespace JOIN pg_catalog.pg_attribute a ON a.attrelid = r.oid AND a.attnum = d.refobjsubid WHERE d.classid = 'pg_catalog.pg_class'::regclass AND d.refclassid = 'pg_catalog.pg_class'::regclass AND d.deptype IN ('a', 'i') AND n.nspname = '&quot;, $schema, &quot;' AND sn.nspname = n.nspname AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_depend o JOIN pg_catalog.pg_class oc ON oc.oid = o.objid AND oc.relkind = 'S' WHERE o.classid = d.classid AND o.refclassid = d.refclassid AND o.refobjid = d.refobjid AND o.deptype IN ('a', 'i') AND o.objid &lt;&gt; d.objid) AND EXISTS (SELECT 1 FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace pn ON pn.oid = p.pronamespace WHERE pn.nspname NOT IN ('pg_catalog', 'information_schema') AND pg_catalog.strpos(pg_catalog.lower(p.prosrc), pg_catalog.lower(sc.relname)) &gt; 0)&quot;), string($facts/@name))/descendant-or-self::Row"/>
      </xslt:if>
    </xslt:variable>
    <xslt:variable name="codeSequenceColumns" xmlns:exsl="http://exslt.org/common" select="exsl:node-set($codeSequenceText)/Row"/>
    <xslt:variable name="identitySequence" select="$identity and $codeSequenceColumns[string(@c) = string($identity/@name)] and string($catalogRows[string(@c) = string($identity/@name)][1]/@qr) != '' and (string($catalogRows[string(@c) = string($identity/@name)][1]/@qv) != '' or string($catalogRows[string(@c) = string($identity/@name)][1]/@ql) = '')"/>
    <xslt:if test="$identitySequence">
      <xslt:call-template name="ddl.mysql-column-sequence">
        <xslt:with-param name="column" select="$identity"/>
        <xslt:with-param name="row" select="$catalogRows[string(@c) = string($identity/@name)][1]"/>
      </xslt:call-template>
    </xslt:if>
    <xslt:variable name="constraints">
      <xslt:if test="$ddl.target = 'ansi'">
        <xslt:call-template name="ddl.inline-constraints">
          <xslt:with-param name="facts" select="$facts"/>
          <xslt:with-param name="kept" select="string($kept)"/>
        </xslt:call-template>
      </xslt:if>
    </xslt:variable>
    <xslt:text>CREATE TABLE </xslt:text>
    <xslt:call-template name="ddl.table-name">
      <xslt:with-param name="schema" select="string($facts/@schema)"/>
      <xslt:with-param name="table" select="string($facts/@name)"/>
    </xslt:call-template>
    <xslt:text> (&#10;</xslt:text>
    <!-- A PostgreSQL table the run creates with INHERITS: its own columns, its parents give the rest. -->
    <xslt:variable name="inherits" select="$ddl.sourceDialect = 'pg' and $ddl.target = 'pg' and not($facts/@script = '1') and contains(string(dbinfo:GetDatabaseParamValue('MvPgInherits')), concat('&#10;', $facts/@schema, '&#9;', $facts/@name, '&#10;'))"/>
    <xslt:variable name="own">
      <xslt:for-each select="$facts/Columns/Column[contains($kept, concat('|', @name, '|'))]">
        <xslt:variable name="name" select="string(@name)"/>
        <xslt:if test="not($inherits) or not($catalogRows[string(@c) = $name][1]/@il = '0')"><xslt:value-of select="concat('|', $name, '|')"/></xslt:if>
      </xslt:for-each>
    </xslt:variable>
    <xslt:variable name="columns" select="$facts/Columns/Column[contains($own, concat('|', @name, '|'))]"/>
    <xslt:for-each select="$columns">
      <xslt:variable name="column" select="."/>
      <xslt:variable name="catalogRow" select="$catalogRows[string(@c) = string($column/@name)][1]"/>
      <xslt:variable name="type"><xslt:call-template name="ddl.type"><xslt:with-param name="facts" select="$facts"/><xslt:with-param name="column" select="."/><xslt:with-param name="fraction" select="string($catalogRow/@p)"/><xslt:with-param name="row" select="$catalogRow"/></xslt:call-template></xslt:variable>
      <xslt:text>  </xslt:text>
      <xslt:call-template name="ddl.column-name">
        <xslt:with-param name="facts" select="$facts"/>
        <xslt:with-param name="column" select="string(@name)"/>
      </xslt:call-template>
      <!-- PostgreSQL to itself: a column the source makes no identity (a serial one, or one whose
           default draws from a sequence of its own) keeps its default and its sequence. -->
      <xslt:variable name="pgPlain" select="$ddl.sourceDialect = 'pg' and $ddl.target = 'pg' and not($facts/@script = '1') and $catalogRow and string($catalogRow/@ai) = ''"/>
      <xslt:variable name="identityHere" select="@identity_start and $convertIdentity = '1' and not($pgPlain)"/>
      <xslt:choose>
        <!-- Access and Informix make an identity by its type. -->
        <xslt:when test="$identityHere and $ddl.identityForm = 'counter'">
          <xslt:value-of select="concat(' COUNTER(', @identity_start, ', ', @identity_inc, ')')"/>
        </xslt:when>
        <xslt:when test="$identityHere and $ddl.identityForm = 'serial'">
          <xslt:choose>
            <xslt:when test="contains(translate($type, $ddl.lower, $ddl.upper), 'BIGINT') or contains(translate($type, $ddl.lower, $ddl.upper), 'INT8')"> BIGSERIAL(</xslt:when>
            <xslt:otherwise> SERIAL(</xslt:otherwise>
          </xslt:choose>
          <xslt:value-of select="concat(@identity_start, ')')"/>
        </xslt:when>
        <xslt:otherwise><xslt:value-of select="concat(' ', $type)"/></xslt:otherwise>
      </xslt:choose>
      <xslt:choose>
        <xslt:when test="$identityHere and $ddl.identityForm = 'auto_increment' and $identitySequence and string(@name) = string($identity/@name)">
          <xslt:text> DEFAULT (NEXT VALUE FOR </xslt:text>
          <xslt:call-template name="ddl.mysql-sequence-name"><xslt:with-param name="row" select="$catalogRow"/></xslt:call-template>
          <xslt:text>)</xslt:text>
        </xslt:when>
        <xslt:when test="$identityHere and $ddl.identityForm = 'auto_increment'">
          <xslt:text> AUTO_INCREMENT</xslt:text>
        </xslt:when>
        <xslt:when test="$identityHere and $ddl.identityForm = 'identity'">
          <xslt:value-of select="concat(' IDENTITY(', @identity_start, ', ', @identity_inc, ')')"/>
        </xslt:when>
        <xslt:when test="$identityHere and ($ddl.identityForm = 'counter' or ($ddl.identityForm = 'serial' and string(@identity_inc) = '1') or ($ddl.identityForm = 'sybase' and string(@identity_start) = '1' and string(@identity_inc) = '1'))">
          <xslt:if test="$ddl.identityForm = 'sybase'"> IDENTITY</xslt:if>
        </xslt:when>
        <xslt:when test="$identityHere and ($ddl.identityForm = 'sybase' or $ddl.identityForm = 'serial')">
          <xslt:if test="$ddl.identityForm = 'sybase'"> IDENTITY</xslt:if>
          <xslt:text> </xslt:text>
          <xslt:call-template name="ddl.not-converted">
            <xslt:with-param name="facts" select="$facts"/>
            <xslt:with-param name="construct" select="'identity'"/>
            <xslt:with-param name="text" select="concat(@name, ' starts with ', @identity_start, ' by ', @identity_inc)"/>
          </xslt:call-template>
        </xslt:when>
        <xslt:when test="$identityHere and $ddl.identityForm = 'generated'">
          <xslt:text> GENERATED </xslt:text>
          <xslt:choose>
            <xslt:when test="translate(@identity_generated, $ddl.lower, $ddl.upper) = 'ALWAYS'">ALWAYS</xslt:when>
            <xslt:otherwise>BY DEFAULT</xslt:otherwise>
          </xslt:choose>
          <!-- Start and increment pass as text: 64-bit values stay exact. -->
          <xslt:text> AS IDENTITY (</xslt:text>
          <xslt:call-template name="ddl.pg-sequence-name"><xslt:with-param name="facts" select="$facts"/><xslt:with-param name="column" select="string(@name)"/></xslt:call-template>
          <xslt:choose>
            <!-- PostgreSQL to itself: the source's sequence as it stands; its next value follows the table. -->
            <xslt:when test="$ddl.sourceDialect = 'pg' and $ddl.target = 'pg' and string($catalogRow/@qs) != ''">
              <xslt:value-of select="concat('START WITH ', $catalogRow/@qs, ' INCREMENT BY ', $catalogRow/@qi, ' MINVALUE ', $catalogRow/@qmin, ' MAXVALUE ', $catalogRow/@qmax, ' CACHE ', $catalogRow/@qc)"/>
              <xslt:if test="$catalogRow/@qy = '1'"> CYCLE</xslt:if>
              <xslt:text>)</xslt:text>
            </xslt:when>
            <xslt:otherwise><xslt:value-of select="concat('START WITH ', @identity_start, ' INCREMENT BY ', @identity_inc, ')')"/></xslt:otherwise>
          </xslt:choose>
        </xslt:when>
        <!-- Its own sequence is made after the table, and the default with it. -->
        <xslt:when test="$pgPlain and string($catalogRow/@qk) = 'a'"/>
        <xslt:when test="$pgPlain and string($catalogRow/@dr) != '' and $convertDefaults = '1'">
          <xslt:text> DEFAULT </xslt:text>
          <xslt:call-template name="ddl.pg-nextval"><xslt:with-param name="schema" select="string($catalogRow/@dn)"/><xslt:with-param name="name" select="string($catalogRow/@dr)"/></xslt:call-template>
        </xslt:when>
        <xslt:when test="@identity_start and $convertIdentity = '1' and not($pgPlain)">
          <xslt:text> </xslt:text>
          <xslt:call-template name="ddl.not-converted">
            <xslt:with-param name="facts" select="$facts"/>
            <xslt:with-param name="construct" select="'identity'"/>
            <xslt:with-param name="text" select="concat(@name, ' starts with ', @identity_start, ' by ', @identity_inc)"/>
          </xslt:call-template>
        </xslt:when>
        <xslt:when test="$convertDefaults = '1'">
          <xslt:call-template name="ddl.default">
            <xslt:with-param name="facts" select="$facts"/>
            <xslt:with-param name="column" select="."/>
            <xslt:with-param name="type" select="$type"/>
          </xslt:call-template>
        </xslt:when>
      </xslt:choose>
      <xslt:call-template name="ddl.on-update">
        <xslt:with-param name="facts" select="$facts"/>
        <xslt:with-param name="row" select="$catalogRow[$convertDefaults = '1'][contains(translate(@e, $ddl.upper, $ddl.lower), 'on update')]"/>
        <xslt:with-param name="type" select="string($type)"/>
      </xslt:call-template>
      <xslt:variable name="generated">
        <xslt:call-template name="ddl.generated">
          <xslt:with-param name="facts" select="$facts"/>
          <xslt:with-param name="row" select="$catalogRow[string(@g) != '']"/>
        </xslt:call-template>
      </xslt:variable>
      <xslt:value-of select="$generated"/>
      <!-- MariaDB takes no NOT NULL on a generated column: its expression gives its values. -->
      <xslt:if test="(@nullable = '0' or $catalogRow/@n = 'NO') and not($ddl.target = 'mysql' and starts-with(string($generated), ' AS ('))"><xslt:text> NOT NULL</xslt:text></xslt:if>
      <!-- MariaDB makes a TIMESTAMP declared without NULL one that is NOT NULL. -->
      <xslt:if test="$ddl.target = 'mysql' and $catalogRow/@n = 'YES' and translate(string($catalogRow/@d), $ddl.upper, $ddl.lower) = 'timestamp'"><xslt:text> NULL</xslt:text></xslt:if>
      <xslt:call-template name="ddl.value-list-check">
        <xslt:with-param name="facts" select="$facts"/>
        <xslt:with-param name="column" select="."/>
        <xslt:with-param name="row" select="$catalogRow"/>
      </xslt:call-template>
      <xslt:if test="$ddl.target = 'mysql' and $convertComments = '1'">
        <xslt:variable name="comment"><xslt:call-template name="ddl.comment-of"><xslt:with-param name="facts" select="$facts"/><xslt:with-param name="column" select="string($column/@name)"/></xslt:call-template></xslt:variable>
        <xslt:if test="($facts//Comment[string(@column) = string($column/@name)])">
          <xslt:text> COMMENT </xslt:text>
          <xslt:call-template name="ddl.literal"><xslt:with-param name="text" select="substring($comment, 1, 1024)"/></xslt:call-template>
          <xslt:if test="string-length($comment) &gt; 1024">
            <xslt:text> </xslt:text>
            <xslt:call-template name="ddl.not-converted">
              <xslt:with-param name="facts" select="$facts"/>
              <xslt:with-param name="construct" select="'comment'"/>
              <xslt:with-param name="text" select="concat('the comment of ', $column/@name, ' is cut to 1024 characters')"/>
            </xslt:call-template>
          </xslt:if>
        </xslt:if>
      </xslt:if>
      <xslt:if test="position() != last() or $inlineKey or string($constraints) != ''">,</xslt:if>
      <xslt:text>&#10;</xslt:text>
    </xslt:for-each>
    <xslt:if test="$inlineKey">
      <xslt:call-template name="ddl.identity-key"><xslt:with-param name="facts" select="$facts"/></xslt:call-template>
    </xslt:if>
    <xslt:value-of select="$constraints"/>
    <xslt:text>)</xslt:text>
    <xslt:if test="$ddl.target = 'mysql'">
      <xslt:if test="$convertComments = '1' and $facts//Comment[string(@column) = '']">
        <xslt:variable name="comment"><xslt:call-template name="ddl.comment-of"><xslt:with-param name="facts" select="$facts"/><xslt:with-param name="column" select="''"/></xslt:call-template></xslt:variable>
        <xslt:text> COMMENT=</xslt:text>
        <xslt:call-template name="ddl.literal"><xslt:with-param name="text" select="substring($comment, 1, 2048)"/></xslt:call-template>
        <xslt:if test="string-length($comment) &gt; 2048">
          <xslt:text> </xslt:text>
          <xslt:call-template name="ddl.not-converted">
            <xslt:with-param name="facts" select="$facts"/>
            <xslt:with-param name="construct" select="'comment'"/>
            <xslt:with-param name="text" select="'the table comment is cut to 2048 characters'"/>
          </xslt:call-template>
        </xslt:if>
      </xslt:if>
      <xslt:if test="$identity and $identity/@identity_start != '1' and not($identitySequence)">
        <xslt:value-of select="concat(' AUTO_INCREMENT=', $identity/@identity_start)"/>
      </xslt:if>
      <xslt:call-template name="ddl.mysql-engine"><xslt:with-param name="facts" select="$facts"/></xslt:call-template>
    </xslt:if>
    <xslt:call-template name="ddl.partitioning"><xslt:with-param name="facts" select="$facts"/><xslt:with-param name="inherits" select="$inherits"/></xslt:call-template>
    <xslt:call-template name="ddl.end"/>
    <xslt:if test="$ddl.sourceDialect = 'pg' and $ddl.target = 'pg' and not($facts/@script = '1')">
      <xslt:for-each select="$columns">
        <xslt:variable name="row" select="$catalogRows[string(@c) = string(current()/@name)][1]"/>
        <xslt:call-template name="ddl.pg-column-sequence">
          <xslt:with-param name="facts" select="$facts"/>
          <xslt:with-param name="column" select="."/>
          <xslt:with-param name="row" select="$row"/>
          <xslt:with-param name="identity" select="@identity_start and $convertIdentity = '1' and string($row/@ai) != ''"/>
          <xslt:with-param name="convertDefaults" select="$convertDefaults"/>
        </xslt:call-template>
      </xslt:for-each>
      <xslt:call-template name="ddl.pg-partitions"><xslt:with-param name="facts" select="$facts"/></xslt:call-template>
    </xslt:if>
    <!-- An inherited column's default and NOT NULL of the table's own (a parent's identity gives
         its children no default: the column's nextval names its sequence). -->
    <xslt:if test="$inherits">
      <xslt:for-each select="$facts/Columns/Column[contains($kept, concat('|', @name, '|')) and not(contains($own, concat('|', @name, '|')))]">
        <xslt:variable name="name" select="string(@name)"/>
        <xslt:variable name="row" select="$catalogRows[string(@c) = $name][1]"/>
        <xslt:if test="string($row/@df) != ''">
          <xslt:call-template name="ddl.alter-column"><xslt:with-param name="facts" select="$facts"/><xslt:with-param name="column" select="$name"/></xslt:call-template>
          <xslt:value-of select="concat(' SET DEFAULT ', $row/@df)"/>
          <xslt:call-template name="ddl.end"/>
        </xslt:if>
        <xslt:if test="$row/@nn = '1'">
          <xslt:call-template name="ddl.alter-column"><xslt:with-param name="facts" select="$facts"/><xslt:with-param name="column" select="$name"/></xslt:call-template>
          <xslt:text> SET NOT NULL</xslt:text>
          <xslt:call-template name="ddl.end"/>
        </xslt:if>
      </xslt:for-each>
    </xslt:if>
    <!-- Comments the source kept inside its CREATE TABLE become statements of their own. -->
    <xslt:if test="$ddl.commentForm != 'inline' and $ddl.sourceDialect = 'mysql' and $convertComments = '1'">
      <xslt:for-each select="$facts//Comment[string(@column) = '' or contains($kept, concat('|', @column, '|'))]">
        <xslt:call-template name="ddl.comment">
          <xslt:with-param name="facts" select="$facts"/>
          <xslt:with-param name="column" select="string(@column)"/>
          <xslt:with-param name="text"><xslt:call-template name="ddl.replace"><xslt:with-param name="text" select="string(@clause)"/><xslt:with-param name="from" select="&quot;''&quot;"/><xslt:with-param name="to" select="&quot;'&quot;"/></xslt:call-template></xslt:with-param>
        </xslt:call-template>
      </xslt:for-each>
    </xslt:if>
  </xslt:template>

  <!-- ======================================================================= comments -->

  <xslt:template name="ddl.comment">
    <xslt:param name="facts"/>
    <xslt:param name="column"/>
    <xslt:param name="text"/>
    <xslt:choose>
      <xslt:when test="$ddl.commentForm = 'none'">
        <xslt:call-template name="ddl.not-converted">
          <xslt:with-param name="facts" select="$facts"/>
          <xslt:with-param name="construct" select="'comment'"/>
          <xslt:with-param name="text" select="concat('comment on ', $facts/@name, substring('.', 1, string-length($column)), $column, ': ', $text)"/>
        </xslt:call-template>
        <xslt:text>&#10;</xslt:text>
      </xslt:when>
      <xslt:when test="$ddl.commentForm = 'extended-property'">
        <xslt:text>EXEC sp_addextendedproperty N'MS_Description', N</xslt:text>
        <xslt:call-template name="ddl.literal"><xslt:with-param name="text" select="$text"/></xslt:call-template>
        <xslt:text>, N'SCHEMA', N</xslt:text>
        <xslt:call-template name="ddl.literal"><xslt:with-param name="text"><xslt:call-template name="ddl.bare"><xslt:with-param name="name" select="string(dbinfo:TranslateObjectName('Table', string($facts/@schema), string($facts/@name), '', '', '', '', 0, 1)/descendant-or-self::qualified_sql_identifier[1]/sql_identifier[last() - 1])"/></xslt:call-template></xslt:with-param></xslt:call-template>
        <xslt:text>, N'TABLE', N</xslt:text>
        <xslt:call-template name="ddl.literal"><xslt:with-param name="text"><xslt:call-template name="ddl.bare"><xslt:with-param name="name" select="string(dbinfo:TranslateObjectName('Table', string($facts/@schema), string($facts/@name), '', '', '', '', 0, 1)/descendant-or-self::qualified_sql_identifier[1]/sql_identifier[last()])"/></xslt:call-template></xslt:with-param></xslt:call-template>
        <xslt:if test="$column != ''">
          <xslt:text>, N'COLUMN', N</xslt:text>
          <xslt:call-template name="ddl.literal"><xslt:with-param name="text"><xslt:call-template name="ddl.bare"><xslt:with-param name="name" select="string(dbinfo:TranslateObjectName('Column', string($facts/@schema), string($facts/@name), string($column), '', '', '', 0, 0)/descendant-or-self::qualified_sql_identifier[1]/sql_identifier[last()])"/></xslt:call-template></xslt:with-param></xslt:call-template>
        </xslt:if>
        <xslt:call-template name="ddl.end"/>
      </xslt:when>
      <xslt:otherwise>
    <xslt:choose>
      <xslt:when test="$column != ''">
        <xslt:text>COMMENT ON COLUMN </xslt:text>
        <xslt:call-template name="ddl.table-name">
          <xslt:with-param name="schema" select="string($facts/@schema)"/>
          <xslt:with-param name="table" select="string($facts/@name)"/>
        </xslt:call-template>
        <xslt:text>.</xslt:text>
        <xslt:call-template name="ddl.column-name">
          <xslt:with-param name="facts" select="$facts"/>
          <xslt:with-param name="column" select="$column"/>
        </xslt:call-template>
      </xslt:when>
      <xslt:otherwise>
        <xslt:text>COMMENT ON TABLE </xslt:text>
        <xslt:call-template name="ddl.table-name">
          <xslt:with-param name="schema" select="string($facts/@schema)"/>
          <xslt:with-param name="table" select="string($facts/@name)"/>
        </xslt:call-template>
      </xslt:otherwise>
    </xslt:choose>
    <xslt:text> IS </xslt:text>
    <xslt:call-template name="ddl.literal"><xslt:with-param name="text" select="$text"/></xslt:call-template>
    <xslt:call-template name="ddl.end"/>
      </xslt:otherwise>
    </xslt:choose>
  </xslt:template>

  <!-- A COMMENT ON statement of the source: the comment of the facts (the source text only when
       the facts have none). MySQL keeps comments inside CREATE TABLE; targets without comments
       drop them. -->
  <xslt:template name="ddl.comment-statement">
    <xslt:param name="facts"/>
    <xslt:param name="column"/>
    <xslt:param name="text"/>
    <xslt:variable name="convertComments"><xslt:call-template name="ddl.switch"><xslt:with-param name="name" select="'CONVERT_COMMENTS'"/></xslt:call-template></xslt:variable>
    <xslt:variable name="kept">
      <xslt:choose>
        <xslt:when test="$column = ''">1</xslt:when>
        <xslt:otherwise><xslt:call-template name="ddl.kept"><xslt:with-param name="facts" select="$facts"/><xslt:with-param name="column" select="$column"/></xslt:call-template></xslt:otherwise>
      </xslt:choose>
    </xslt:variable>
    <xslt:if test="$ddl.commentForm != 'inline' and $convertComments = '1' and $kept = '1'">
      <xslt:call-template name="ddl.comment">
        <xslt:with-param name="facts" select="$facts"/>
        <xslt:with-param name="column" select="$column"/>
        <xslt:with-param name="text">
          <xslt:choose>
            <xslt:when test="$facts//Comment[string(@column) = string($column)]">
              <xslt:call-template name="ddl.comment-of">
                <xslt:with-param name="facts" select="$facts"/>
                <xslt:with-param name="column" select="$column"/>
              </xslt:call-template>
            </xslt:when>
            <xslt:otherwise>
              <xslt:call-template name="ddl.literal-text"><xslt:with-param name="text" select="$text"/></xslt:call-template>
            </xslt:otherwise>
          </xslt:choose>
        </xslt:with-param>
      </xslt:call-template>
    </xslt:if>
  </xslt:template>

  <!-- ======================================================================= keys and checks -->

  <!-- ALTER TABLE ... ADD a key or a check: the part of the facts that the statement names. -->
  <xslt:template name="ddl.alter-table">
    <xslt:param name="facts"/>
    <xslt:param name="t"/>
    <xslt:variable name="named" select="$t[self::T__CONSTRAINT][1]/following::*[starts-with(name(), 'T__') and not(self::T__SPACE)][1]"/>
    <xslt:variable name="name"><xslt:call-template name="ddl.unquote"><xslt:with-param name="text" select="string($named)"/></xslt:call-template></xslt:variable>
    <xslt:choose>
      <!-- The standard's keys and checks stand inside CREATE TABLE (SQLite takes no other place). -->
      <xslt:when test="$ddl.target = 'ansi'"/>
      <xslt:when test="$t[self::T__PRIMARY]">
        <xslt:call-template name="ddl.primary-key">
          <xslt:with-param name="facts" select="$facts"/>
          <xslt:with-param name="key" select="($facts//PrimaryKey)[1]"/>
        </xslt:call-template>
      </xslt:when>
      <xslt:when test="$t[self::T__FOREIGN]">
        <!-- Keys of one name (SQLite's have none) are told apart by their columns. -->
        <xslt:variable name="columns" select="translate(string($t[self::T__FOREIGN][1]/following::parenthesized_column_list[1]), '()&quot;` &#9;&#10;&#13;', '')"/>
        <xslt:variable name="match">
          <xslt:for-each select="$facts//ForeignKey[@fk_name = $name]">
            <xslt:variable name="keyColumns"><xslt:for-each select=".//REFERENCE"><xslt:if test="position() &gt; 1">,</xslt:if><xslt:value-of select="@column"/></xslt:for-each></xslt:variable>
            <xslt:if test="$keyColumns = $columns"><xslt:value-of select="concat(generate-id(), ' ')"/></xslt:if>
          </xslt:for-each>
        </xslt:variable>
        <xslt:variable name="byColumns" select="$facts//ForeignKey[@fk_name = $name][generate-id() = substring-before($match, ' ')]"/>
        <xslt:call-template name="ddl.foreign-key">
          <xslt:with-param name="facts" select="$facts"/>
          <xslt:with-param name="key" select="$byColumns | ($facts//ForeignKey[@fk_name = $name])[1][not($byColumns)]"/>
        </xslt:call-template>
      </xslt:when>
      <xslt:when test="$t[self::T__CHECK]">
        <xslt:call-template name="ddl.check">
          <xslt:with-param name="facts" select="$facts"/>
          <xslt:with-param name="check" select="($facts//CheckConstraint[@name = $name])[1]"/>
        </xslt:call-template>
      </xslt:when>
      <xslt:when test="$t[self::T__UNIQUE]">
        <xslt:call-template name="ddl.unique">
          <xslt:with-param name="facts" select="$facts"/>
          <xslt:with-param name="key" select="($facts//UniqueConstraint[@name = $name])[1]"/>
        </xslt:call-template>
      </xslt:when>
      <!-- A script's default, NOT NULL or identity of a column stands in its CREATE TABLE; its other
           changes (an owner, a partition attached) have no place on the target. -->
      <xslt:when test="$facts/@script = '1' and not(contains(translate(string(sql_statement), $ddl.lower, $ddl.upper), ' DEFAULT ') or contains(translate(string(sql_statement), $ddl.lower, $ddl.upper), ' NOT NULL') or contains(translate(string(sql_statement), $ddl.lower, $ddl.upper), ' GENERATED '))">
        <xslt:call-template name="ddl.not-converted">
          <xslt:with-param name="facts" select="$facts"/>
          <xslt:with-param name="construct" select="'table statement'"/>
          <xslt:with-param name="text" select="normalize-space(string(sql_statement))"/>
        </xslt:call-template>
        <xslt:text>&#10;</xslt:text>
      </xslt:when>
    </xslt:choose>
  </xslt:template>

  <!-- ALTER TABLE t ALTER COLUMN c -->
  <xslt:template name="ddl.alter-column">
    <xslt:param name="facts"/>
    <xslt:param name="column"/>
    <xslt:text>ALTER TABLE </xslt:text>
    <xslt:call-template name="ddl.table-name">
      <xslt:with-param name="schema" select="string($facts/@schema)"/>
      <xslt:with-param name="table" select="string($facts/@name)"/>
    </xslt:call-template>
    <xslt:text> ALTER COLUMN </xslt:text>
    <xslt:call-template name="ddl.column-name"><xslt:with-param name="facts" select="$facts"/><xslt:with-param name="column" select="$column"/></xslt:call-template>
  </xslt:template>

  <xslt:template name="ddl.alter-head">
    <xslt:param name="facts"/>
    <xslt:text>ALTER TABLE </xslt:text>
    <xslt:call-template name="ddl.table-name">
      <xslt:with-param name="schema" select="string($facts/@schema)"/>
      <xslt:with-param name="table" select="string($facts/@name)"/>
    </xslt:call-template>
    <xslt:text> ADD </xslt:text>
  </xslt:template>

  <xslt:template name="ddl.constraint-name">
    <xslt:param name="facts"/>
    <xslt:param name="kind"/>
    <xslt:param name="name"/>
    <xslt:variable name="use"><xslt:call-template name="ddl.switch"><xslt:with-param name="name" select="'USE_CONSTRAINT_NAMES'"/></xslt:call-template></xslt:variable>
    <!-- MySQL names every primary key PRIMARY and takes no other name for it. -->
    <xslt:if test="$use = '1' and string($name) != '' and not($kind = 'PrimaryKey' and ($ddl.target = 'mysql' or $ddl.sourceDialect = 'mysql'))">
      <xslt:text>CONSTRAINT </xslt:text>
      <xslt:call-template name="ddl.object-name">
          <xslt:with-param name="facts" select="$facts"/>
        <xslt:with-param name="kind" select="$kind"/>
        <xslt:with-param name="name" select="$name"/>
      </xslt:call-template>
      <xslt:text> </xslt:text>
    </xslt:if>
  </xslt:template>

  <xslt:template name="ddl.primary-key">
    <xslt:param name="facts"/>
    <xslt:param name="key"/>
    <xslt:variable name="convertIdentity"><xslt:call-template name="ddl.switch"><xslt:with-param name="name" select="'CONVERT_IDENTITY_COLUMNS'"/></xslt:call-template></xslt:variable>
    <!-- MySQL keeps the key of its identity column inside CREATE TABLE. -->
    <xslt:if test="$key and not($ddl.target = 'mysql' and $convertIdentity = '1' and $facts/Columns/Column[@identity_start][1]/@name = $key/REFERENCE/@column)">
      <xslt:call-template name="ddl.alter-head"><xslt:with-param name="facts" select="$facts"/></xslt:call-template>
      <xslt:call-template name="ddl.constraint-name">
        <xslt:with-param name="facts" select="$facts"/>
        <xslt:with-param name="kind" select="'PrimaryKey'"/>
        <xslt:with-param name="name" select="string($key/@name)"/>
      </xslt:call-template>
      <xslt:text>PRIMARY KEY </xslt:text>
      <xslt:call-template name="ddl.column-list">
        <xslt:with-param name="facts" select="$facts"/>
        <xslt:with-param name="names" select="$key/REFERENCE/@column"/>
      </xslt:call-template>
      <xslt:call-template name="ddl.end"/>
    </xslt:if>
  </xslt:template>

  <xslt:template name="ddl.unique">
    <xslt:param name="facts"/>
    <xslt:param name="key"/>
    <xslt:variable name="convertIdentity"><xslt:call-template name="ddl.switch"><xslt:with-param name="name" select="'CONVERT_IDENTITY_COLUMNS'"/></xslt:call-template></xslt:variable>
    <xslt:variable name="identity" select="$facts/Columns/Column[@identity_start][1]"/>
    <xslt:variable name="inline" select="$ddl.target = 'mysql' and $convertIdentity = '1' and $identity and not(($facts//PrimaryKey)[REFERENCE/@column = $identity/@name]) and ($facts//UniqueConstraint[REFERENCE/@column = $identity/@name])[1]/@name = $key/@name"/>
    <xslt:variable name="longText">
      <xslt:call-template name="ddl.long-columns">
        <xslt:with-param name="facts" select="$facts"/>
        <xslt:with-param name="names" select="$key/REFERENCE/@column"/>
      </xslt:call-template>
    </xslt:variable>
    <xslt:if test="$key and not($inline) and $longText != ''">
      <xslt:call-template name="ddl.not-converted">
        <xslt:with-param name="facts" select="$facts"/>
        <xslt:with-param name="construct" select="'unique key'"/>
        <xslt:with-param name="text" select="concat($key/@name, ' is on a long text column')"/>
      </xslt:call-template>
      <xslt:text>&#10;</xslt:text>
    </xslt:if>
    <xslt:if test="$key and not($inline) and $longText = ''">
      <xslt:call-template name="ddl.alter-head"><xslt:with-param name="facts" select="$facts"/></xslt:call-template>
      <xslt:call-template name="ddl.constraint-name">
        <xslt:with-param name="facts" select="$facts"/>
        <xslt:with-param name="kind" select="'UniqueConstraint'"/>
        <xslt:with-param name="name" select="string($key/@name)"/>
      </xslt:call-template>
      <xslt:text>UNIQUE </xslt:text>
      <!-- NULLs that count as equal (PostgreSQL 15); another target names what it lacks. -->
      <xslt:if test="$key/@nulls_not_distinct = 'yes' and $ddl.target = 'pg' and $ddl.sourceDialect = 'pg'">NULLS NOT DISTINCT </xslt:if>
      <xslt:call-template name="ddl.column-list">
        <xslt:with-param name="facts" select="$facts"/>
        <xslt:with-param name="names" select="$key/REFERENCE/@column"/>
      </xslt:call-template>
      <xslt:if test="$key/@nulls_not_distinct = 'yes' and not($ddl.target = 'pg' and $ddl.sourceDialect = 'pg')">
        <xslt:text> </xslt:text>
        <xslt:call-template name="ddl.not-converted">
          <xslt:with-param name="facts" select="$facts"/>
          <xslt:with-param name="construct" select="'unique key'"/>
          <xslt:with-param name="text" select="concat($key/@name, ' without NULLS NOT DISTINCT: NULLs do not count as equal')"/>
        </xslt:call-template>
      </xslt:if>
      <!-- A key checked at the end of the transaction stays one there (the PostgreSQL family). -->
      <xslt:if test="$ddl.target = 'pg' and $ddl.sourceDialect = 'pg' and (string($key/@deferrable) = 'DEFERRABLE' or string($key/@deferrable) = 'DEFERRABLE INITIALLY DEFERRED')"><xslt:value-of select="concat(' ', $key/@deferrable)"/></xslt:if>
      <xslt:call-template name="ddl.end"/>
    </xslt:if>
  </xslt:template>

  <xslt:template name="ddl.foreign-key">
    <xslt:param name="facts"/>
    <xslt:param name="key"/>
    <!-- MySQL keys no long text: a key on such a column is left to the user. -->
    <xslt:variable name="longText">
      <xslt:call-template name="ddl.long-columns">
        <xslt:with-param name="facts" select="$facts"/>
        <xslt:with-param name="names" select="$key/REFERENCE/@column"/>
        <xslt:with-param name="mysql" select="true()"/>
      </xslt:call-template>
    </xslt:variable>
    <!-- A PostgreSQL key to a partitioned table holds one of its own for each partition: the key
         makes them (and they name partitions no reader reads). -->
    <xslt:variable name="ofPartition">
      <xslt:if test="$key and $ddl.sourceDialect = 'pg' and not($facts/@script = '1')">
        <xslt:variable name="table"><xslt:call-template name="ddl.replace"><xslt:with-param name="text" select="string($facts/@name)"/><xslt:with-param name="from" select="&quot;'&quot;"/><xslt:with-param name="to" select="&quot;''&quot;"/></xslt:call-template></xslt:variable>
        <xslt:variable name="schema"><xslt:call-template name="ddl.replace"><xslt:with-param name="text" select="string($facts/@schema)"/><xslt:with-param name="from" select="&quot;'&quot;"/><xslt:with-param name="to" select="&quot;''&quot;"/></xslt:call-template></xslt:variable>
        <xslt:copy-of select="dbinfo:ExecuteTableQuery(concat(&quot;SELECT r.relname AS mv_table, k.conname AS c FROM pg_catalog.pg_constraint k JOIN pg_catalog.pg_class r ON r.oid = k.conrelid JOIN pg_catalog.pg_namespace n ON n.oid = r.relnamespace WHERE k.contype = 'f' AND k.conparentid &lt;&gt; 0 AND n.nspname = '&quot;, $schema, &quot;'&quot;), string($facts/@name))/descendant-or-self::Row[string(@c) = string($key/@fk_name)]"/>
      </xslt:if>
    </xslt:variable>
    <xslt:if test="$key and $longText != '' and not(exsl:node-set($ofPartition)/Row)" xmlns:exsl="http://exslt.org/common">
      <xslt:call-template name="ddl.not-converted">
        <xslt:with-param name="facts" select="$facts"/>
        <xslt:with-param name="construct" select="'foreign key'"/>
        <xslt:with-param name="text" select="concat($key/@fk_name, ' is on a long text column')"/>
      </xslt:call-template>
      <xslt:text>&#10;</xslt:text>
    </xslt:if>
    <xslt:if test="$key and $longText = '' and not(exsl:node-set($ofPartition)/Row)" xmlns:exsl="http://exslt.org/common">
      <xslt:call-template name="ddl.alter-head"><xslt:with-param name="facts" select="$facts"/></xslt:call-template>
      <xslt:call-template name="ddl.constraint-name">
        <xslt:with-param name="facts" select="$facts"/>
        <xslt:with-param name="kind" select="'ForeignKey'"/>
        <xslt:with-param name="name" select="string($key/@fk_name)"/>
      </xslt:call-template>
      <xslt:text>FOREIGN KEY </xslt:text>
      <xslt:call-template name="ddl.column-list">
        <xslt:with-param name="facts" select="$facts"/>
        <xslt:with-param name="names" select="$key/REFERENCE/@column"/>
      </xslt:call-template>
      <xslt:text> REFERENCES </xslt:text>
      <xslt:call-template name="ddl.table-name">
        <xslt:with-param name="schema" select="string($key/@ref_schema)"/>
        <xslt:with-param name="table" select="string($key/@ref_table)"/>
      </xslt:call-template>
      <xslt:text> (</xslt:text>
      <xslt:for-each select="$key/REFERENCE/@ref_column">
        <xslt:if test="position() != 1">, </xslt:if>
        <xslt:call-template name="ddl.layout">
          <xslt:with-param name="name" select="dbinfo:TranslateObjectName('Column', string($key/@ref_schema), string($key/@ref_table), string(.), '', '', '', 0, 0)"/>
          <xslt:with-param name="lastOnly" select="true()"/>
        </xslt:call-template>
      </xslt:for-each>
      <xslt:text>)</xslt:text>
      <xslt:call-template name="ddl.key-rule">
        <xslt:with-param name="facts" select="$facts"/>
        <xslt:with-param name="event" select="'DELETE'"/>
        <xslt:with-param name="rule" select="string($key/@delete)"/>
      </xslt:call-template>
      <xslt:call-template name="ddl.key-rule">
        <xslt:with-param name="facts" select="$facts"/>
        <xslt:with-param name="event" select="'UPDATE'"/>
        <xslt:with-param name="rule" select="string($key/@update)"/>
      </xslt:call-template>
      <!-- ODBC deferrability: 5 initially deferred, 6 initially immediate. -->
      <xslt:choose>
        <xslt:when test="($key/@deferrability = '5' or $key/@deferrability = '6') and not($ddl.deferrable)">
          <xslt:text> </xslt:text>
          <xslt:call-template name="ddl.not-converted">
            <xslt:with-param name="facts" select="$facts"/>
            <xslt:with-param name="construct" select="'deferrable key'"/>
            <xslt:with-param name="text" select="concat($key/@fk_name, ' is deferrable')"/>
          </xslt:call-template>
        </xslt:when>
        <xslt:when test="$key/@deferrability = '5'"> DEFERRABLE INITIALLY DEFERRED</xslt:when>
        <xslt:when test="$key/@deferrability = '6'"> DEFERRABLE</xslt:when>
      </xslt:choose>
      <xslt:call-template name="ddl.end"/>
    </xslt:if>
  </xslt:template>

  <!-- "1" for each of the named columns whose target type is a long text or binary, where the
       target keys and indexes no such column (PostgreSQL and the standard do; MySQL's keys do
       only with $mysql false: MariaDB hashes a UNIQUE on them). -->
  <xslt:template name="ddl.long-columns">
    <xslt:param name="facts"/>
    <xslt:param name="names"/>
    <xslt:param name="mysql" select="false()"/>
    <xslt:if test="$ddl.target != 'pg' and $ddl.target != 'ansi' and ($ddl.target != 'mysql' or $mysql)">
      <xslt:for-each select="$facts/Columns/Column[@name = $names]">
        <xslt:variable name="type"><xslt:call-template name="ddl.type"><xslt:with-param name="facts" select="$facts"/><xslt:with-param name="column" select="."/></xslt:call-template></xslt:variable>
        <!-- The type without its report comment. -->
        <xslt:variable name="upper" select="translate(substring-before(concat($type, ' /*'), ' /*'), $ddl.lower, $ddl.upper)"/>
        <xslt:if test="contains($upper, 'TEXT') or contains($upper, 'BLOB') or contains($upper, 'CLOB') or contains($upper, '(MAX)') or contains($upper, 'IMAGE') or starts-with($upper, 'LONG')">1</xslt:if>
      </xslt:for-each>
    </xslt:if>
  </xslt:template>

  <!-- A name part without the target's delimiters (as a text names it). -->
  <xslt:template name="ddl.bare">
    <xslt:param name="name"/>
    <xslt:choose>
      <xslt:when test="starts-with($name, $ddl.open) and string-length($name) &gt; 1">
        <xslt:call-template name="ddl.replace"><xslt:with-param name="text" select="substring($name, 2, string-length($name) - 2)"/><xslt:with-param name="from" select="concat($ddl.close, $ddl.close)"/><xslt:with-param name="to" select="$ddl.close"/></xslt:call-template>
      </xslt:when>
      <xslt:otherwise><xslt:value-of select="$name"/></xslt:otherwise>
    </xslt:choose>
  </xslt:template>

  <!-- MySQL's backticked names in an expression as the target's names: a plain word plain (as its
       column was written), any other name delimited. -->
  <xslt:template name="ddl.backticks">
    <xslt:param name="text"/>
    <xslt:choose>
      <xslt:when test="contains($text, '`') and contains(substring-after($text, '`'), '`')">
        <xslt:variable name="name" select="substring-before(substring-after($text, '`'), '`')"/>
        <xslt:value-of select="substring-before($text, '`')"/>
        <xslt:choose>
          <xslt:when test="$name != '' and translate($name, $ddl.plain, '') = '' and translate(substring($name, 1, 1), '0123456789', '') != ''"><xslt:value-of select="$name"/></xslt:when>
          <xslt:otherwise><xslt:value-of select="concat($ddl.open, $name, $ddl.close)"/></xslt:otherwise>
        </xslt:choose>
        <xslt:call-template name="ddl.backticks"><xslt:with-param name="text" select="substring-after(substring-after($text, '`'), '`')"/></xslt:call-template>
      </xslt:when>
      <xslt:otherwise><xslt:value-of select="$text"/></xslt:otherwise>
    </xslt:choose>
  </xslt:template>

  <xslt:template name="ddl.key-rule">
    <xslt:param name="facts"/>
    <xslt:param name="event"/>
    <xslt:param name="rule"/>
    <xslt:variable name="taken">
      <xslt:choose>
        <xslt:when test="$event = 'DELETE'"><xslt:value-of select="$ddl.deleteRules"/></xslt:when>
        <xslt:otherwise><xslt:value-of select="$ddl.updateRules"/></xslt:otherwise>
      </xslt:choose>
    </xslt:variable>
    <xslt:choose>
      <!-- Where no rule is written a key takes NO ACTION: RESTRICT and NO ACTION need no word. -->
      <xslt:when test="($rule = 'RESTRICT' or $rule = 'NO ACTION') and not(contains($taken, concat('|', $rule, '|')))"/>
      <xslt:when test="($rule = 'CASCADE' or $rule = 'SET NULL' or $rule = 'SET DEFAULT') and not(contains($taken, concat('|', $rule, '|')))">
        <xslt:text> </xslt:text>
        <xslt:call-template name="ddl.not-converted">
          <xslt:with-param name="facts" select="$facts"/>
          <xslt:with-param name="construct" select="'key rule'"/>
          <xslt:with-param name="text" select="concat('ON ', $event, ' ', $rule)"/>
        </xslt:call-template>
      </xslt:when>
      <xslt:when test="$rule = 'CASCADE' or $rule = 'RESTRICT' or $rule = 'SET NULL' or $rule = 'NO ACTION' or $rule = 'SET DEFAULT'">
        <xslt:value-of select="concat(' ON ', $event, ' ', $rule)"/>
      </xslt:when>
    </xslt:choose>
  </xslt:template>

  <!-- A check: its clause in the source's words; the target must read them the same way. -->
  <xslt:template name="ddl.check">
    <xslt:param name="facts"/>
    <xslt:param name="check"/>
    <xslt:variable name="convert"><xslt:call-template name="ddl.switch"><xslt:with-param name="name" select="'CONVERT_CHECK_CONSTRAINTS'"/></xslt:call-template></xslt:variable>
    <xslt:if test="$check and $convert = '1' and $ddl.sourceDialect = 'mysql' and $ddl.target != 'mysql' and starts-with(translate($check/@clause, $ddl.upper, $ddl.lower), 'json_valid(')">
      <!-- MariaDB's check of its JSON columns: the target's type decides what a column holds. -->
      <xslt:call-template name="ddl.not-converted">
        <xslt:with-param name="facts" select="$facts"/>
        <xslt:with-param name="construct" select="'check'"/>
        <xslt:with-param name="text" select="concat($check/@name, ' CHECK (', $check/@clause, ')')"/>
      </xslt:call-template>
      <xslt:text>&#10;</xslt:text>
    </xslt:if>
    <!-- A PostgreSQL check for MySQL: its regular-expression operators and the functions both
         read alike are written in MySQL's words; one calling another function (MySQL takes no
         stored function in a check) or using another PostgreSQL form is left out and named. -->
    <xslt:variable name="pgToMySql" select="$ddl.sourceDialect = 'pg' and $ddl.target = 'mysql'"/>
    <xslt:variable name="uncast">
      <xslt:if test="$pgToMySql"><xslt:call-template name="ddl.drop-casts"><xslt:with-param name="text" select="string($check/@clause)"/></xslt:call-template></xslt:if>
    </xslt:variable>
    <xslt:variable name="plainClause">
      <xslt:if test="$pgToMySql"><xslt:call-template name="ddl.pg-in-lists"><xslt:with-param name="text" select="string($uncast)"/></xslt:call-template></xslt:if>
    </xslt:variable>
    <xslt:variable name="code">
      <xslt:if test="$pgToMySql">
        <xslt:call-template name="ddl.pg-check-mysql">
          <xslt:with-param name="text" select="string($plainClause)"/>
          <xslt:with-param name="mode" select="'code'"/>
        </xslt:call-template>
      </xslt:if>
    </xslt:variable>
    <xslt:variable name="refused">
      <xslt:if test="$pgToMySql">
        <xslt:call-template name="ddl.pg-check-mysql">
          <xslt:with-param name="text" select="string($plainClause)"/>
          <xslt:with-param name="mode" select="'refused'"/>
        </xslt:call-template>
        <xslt:if test="contains($code, '~')">, the operator ~ without a pattern text</xslt:if>
        <xslt:if test="contains($code, '::')">, a cast</xslt:if>
        <xslt:if test="contains($code, '||')">, the operator ||</xslt:if>
        <xslt:if test="contains($code, '[') or contains($code, ' ANY (') or contains($code, ' ALL (') or contains($code, ' SIMILAR TO ')">, an array or pattern form of PostgreSQL</xslt:if>
      </xslt:if>
    </xslt:variable>
    <xslt:if test="$check and $convert = '1' and string($refused) != ''">
      <xslt:call-template name="ddl.not-converted">
        <xslt:with-param name="facts" select="$facts"/>
        <xslt:with-param name="construct" select="'check'"/>
        <xslt:with-param name="text" select="concat($check/@name, ' CHECK (', $plainClause, ') is left out: it uses', substring($refused, 2), ', which the target cannot use in a check')"/>
      </xslt:call-template>
      <xslt:text>&#10;</xslt:text>
    </xslt:if>
    <xslt:if test="$check and $convert = '1' and string($refused) = '' and $pgToMySql">
      <xslt:call-template name="ddl.alter-head"><xslt:with-param name="facts" select="$facts"/></xslt:call-template>
      <xslt:call-template name="ddl.constraint-name">
        <xslt:with-param name="facts" select="$facts"/>
        <xslt:with-param name="kind" select="'CheckConstraint'"/>
        <xslt:with-param name="name" select="string($check/@name)"/>
      </xslt:call-template>
      <xslt:text>CHECK (</xslt:text>
      <xslt:call-template name="ddl.pg-check-mysql">
        <xslt:with-param name="text" select="string($plainClause)"/>
        <xslt:with-param name="mode" select="'text'"/>
      </xslt:call-template>
      <xslt:text>)</xslt:text>
      <xslt:call-template name="ddl.end"/>
    </xslt:if>
    <!-- A PostgreSQL check of its table's own: NO INHERIT kept; one a table created with INHERITS
         has only from its parents comes with them. -->
    <xslt:variable name="pgCheck">
      <xslt:if test="$check and $ddl.sourceDialect = 'pg' and $ddl.target = 'pg' and not($facts/@script = '1')">
        <xslt:variable name="table"><xslt:call-template name="ddl.replace"><xslt:with-param name="text" select="string($facts/@name)"/><xslt:with-param name="from" select="&quot;'&quot;"/><xslt:with-param name="to" select="&quot;''&quot;"/></xslt:call-template></xslt:variable>
        <xslt:variable name="schema"><xslt:call-template name="ddl.replace"><xslt:with-param name="text" select="string($facts/@schema)"/><xslt:with-param name="from" select="&quot;'&quot;"/><xslt:with-param name="to" select="&quot;''&quot;"/></xslt:call-template></xslt:variable>
        <xslt:copy-of select="dbinfo:ExecuteTableQuery(concat(&quot;SELECT r.relname AS mv_table, k.conname AS c, CASE WHEN k.connoinherit THEN '1' ELSE '0' END AS ni, CASE WHEN k.conislocal THEN '1' ELSE '0' END AS il FROM pg_catalog.pg_constraint k JOIN pg_catalog.pg_class r ON r.oid = k.conrelid JOIN pg_catalog.pg_namespace n ON n.oid = r.relnamespace WHERE k.contype = 'c' AND n.nspname = '&quot;, $schema, &quot;'&quot;), string($facts/@name))/descendant-or-self::Row[string(@c) = string($check/@name)]"/>
      </xslt:if>
    </xslt:variable>
    <xslt:variable name="pgCheckRow" xmlns:exsl="http://exslt.org/common" select="exsl:node-set($pgCheck)/Row[1]"/>
    <xslt:variable name="inherited" select="$pgCheckRow/@il = '0' and contains(string(dbinfo:GetDatabaseParamValue('MvPgInherits')), concat('&#10;', $facts/@schema, '&#9;', $facts/@name, '&#10;'))"/>
    <xslt:if test="$check and $convert = '1' and not($pgToMySql) and not($inherited) and not($ddl.sourceDialect = 'mysql' and $ddl.target != 'mysql' and starts-with(translate($check/@clause, $ddl.upper, $ddl.lower), 'json_valid('))">
      <xslt:call-template name="ddl.alter-head"><xslt:with-param name="facts" select="$facts"/></xslt:call-template>
      <xslt:call-template name="ddl.constraint-name">
        <xslt:with-param name="facts" select="$facts"/>
        <xslt:with-param name="kind" select="'CheckConstraint'"/>
        <xslt:with-param name="name" select="string($check/@name)"/>
      </xslt:call-template>
      <xslt:text>CHECK (</xslt:text>
      <xslt:call-template name="ddl.expression">
        <xslt:with-param name="text" select="string($check/@clause)"/>
      </xslt:call-template>
      <xslt:text>)</xslt:text>
      <xslt:if test="$pgCheckRow/@ni = '1'"> NO INHERIT</xslt:if>
      <xslt:call-template name="ddl.end"/>
    </xslt:if>
  </xslt:template>

  <!-- A PostgreSQL check clause (its casts dropped) for MySQL, literal by literal: in mode "text"
       the clause in MySQL's words ("~" as REGEXP with PCRE's case option in its pattern, names
       in backticks, the functions both read alike), in mode "refused" what MySQL cannot take,
       each part as ", the ..." (empty when nothing). -->
  <xslt:template name="ddl.pg-check-mysql">
    <xslt:param name="text"/>
    <xslt:param name="mode"/>
    <xslt:param name="option" select="''"/>
    <xslt:variable name="q">'</xslt:variable>
    <xslt:variable name="code">
      <xslt:choose>
        <xslt:when test="contains($text, $q)"><xslt:value-of select="substring-before($text, $q)"/></xslt:when>
        <xslt:otherwise><xslt:value-of select="$text"/></xslt:otherwise>
      </xslt:choose>
    </xslt:variable>
    <xslt:variable name="literal" select="contains($text, $q)"/>
    <!-- The regular-expression operator before a literal, longest first. -->
    <xslt:variable name="n" select="string-length($code)"/>
    <xslt:variable name="operator">
      <xslt:choose>
        <xslt:when test="not($literal)"/>
        <xslt:when test="substring($code, $n - 4) = ' !~* '">!~*</xslt:when>
        <xslt:when test="substring($code, $n - 3) = ' ~* '">~*</xslt:when>
        <xslt:when test="substring($code, $n - 3) = ' !~ '">!~</xslt:when>
        <xslt:when test="substring($code, $n - 2) = ' ~ '">~</xslt:when>
      </xslt:choose>
    </xslt:variable>
    <xslt:variable name="plainCode" select="substring($code, 1, $n - string-length($operator) - 1 * number($operator != ''))"/>
    <xslt:choose>
      <xslt:when test="$mode = 'text'">
        <xslt:call-template name="ddl.pg-check-calls">
          <xslt:with-param name="code" select="string($plainCode)"/>
          <xslt:with-param name="mode" select="'text'"/>
        </xslt:call-template>
        <xslt:if test="$operator != ''">
          <xslt:if test="starts-with($operator, '!')">NOT </xslt:if>
          <xslt:text>REGEXP </xslt:text>
        </xslt:if>
      </xslt:when>
      <xslt:when test="$mode = 'code'"><xslt:value-of select="concat($plainCode, ' ')"/></xslt:when>
      <xslt:otherwise>
        <xslt:call-template name="ddl.pg-check-calls">
          <xslt:with-param name="code" select="string($plainCode)"/>
          <xslt:with-param name="mode" select="'refused'"/>
        </xslt:call-template>
      </xslt:otherwise>
    </xslt:choose>
    <xslt:if test="$literal">
      <xslt:variable name="rest" select="substring-after($text, $q)"/>
      <xslt:variable name="body"><xslt:call-template name="ddl.literal-raw"><xslt:with-param name="text" select="$rest"/></xslt:call-template></xslt:variable>
      <xslt:if test="$mode = 'text'">
        <xslt:value-of select="$q"/>
        <xslt:choose>
          <xslt:when test="$operator = '~*' or $operator = '!~*'">(?i)</xslt:when>
          <xslt:when test="$operator != ''">(?-i)</xslt:when>
        </xslt:choose>
        <!-- MySQL reads a backslash in a literal as an escape. -->
        <xslt:call-template name="ddl.replace">
          <xslt:with-param name="text" select="string($body)"/>
          <xslt:with-param name="from" select="'\'"/>
          <xslt:with-param name="to" select="'\\'"/>
        </xslt:call-template>
      </xslt:if>
      <xslt:call-template name="ddl.pg-check-mysql">
        <xslt:with-param name="text" select="substring($rest, string-length($body) + 1)"/>
        <xslt:with-param name="mode" select="$mode"/>
      </xslt:call-template>
    </xslt:if>
  </xslt:template>

  <!-- PostgreSQL's form of an IN list in a check (its casts dropped), "x = ANY (ARRAY[...])" and
       "x <> ALL (ARRAY[...])", as IN and NOT IN lists; another use of an array stays as it is. -->
  <xslt:template name="ddl.pg-in-lists">
    <xslt:param name="text"/>
    <!-- The brackets an array cast leaves ("(ARRAY[...])::text[]" is "ARRAY[...][]" without its cast). -->
    <xslt:variable name="typed"><xslt:call-template name="ddl.replace"><xslt:with-param name="text" select="$text"/><xslt:with-param name="from" select="'][]'"/><xslt:with-param name="to" select="']'"/></xslt:call-template></xslt:variable>
    <xslt:variable name="any2"><xslt:call-template name="ddl.replace"><xslt:with-param name="text" select="string($typed)"/><xslt:with-param name="from" select="' = ANY ((ARRAY['"/><xslt:with-param name="to" select="' IN ({MV-IN-2}'"/></xslt:call-template></xslt:variable>
    <xslt:variable name="any1"><xslt:call-template name="ddl.replace"><xslt:with-param name="text" select="string($any2)"/><xslt:with-param name="from" select="' = ANY (ARRAY['"/><xslt:with-param name="to" select="' IN ({MV-IN-1}'"/></xslt:call-template></xslt:variable>
    <xslt:variable name="all2"><xslt:call-template name="ddl.replace"><xslt:with-param name="text" select="string($any1)"/><xslt:with-param name="from" select="' &lt;&gt; ALL ((ARRAY['"/><xslt:with-param name="to" select="' NOT IN ({MV-IN-2}'"/></xslt:call-template></xslt:variable>
    <xslt:variable name="all1"><xslt:call-template name="ddl.replace"><xslt:with-param name="text" select="string($all2)"/><xslt:with-param name="from" select="' &lt;&gt; ALL (ARRAY['"/><xslt:with-param name="to" select="' NOT IN ({MV-IN-1}'"/></xslt:call-template></xslt:variable>
    <xslt:call-template name="ddl.pg-in-close"><xslt:with-param name="text" select="string($all1)"/></xslt:call-template>
  </xslt:template>

  <!-- Each marked list ends at its "]" and the one or two parentheses that closed the array. -->
  <xslt:template name="ddl.pg-in-close">
    <xslt:param name="text"/>
    <xslt:variable name="after" select="substring-after($text, '{MV-IN-')"/>
    <xslt:variable name="depth" select="number(substring($after, 1, 1))"/>
    <xslt:variable name="list" select="substring($after, 3)"/>
    <xslt:variable name="rest" select="substring-after($list, ']')"/>
    <xslt:choose>
      <xslt:when test="not(contains($text, '{MV-IN-'))"><xslt:value-of select="$text"/></xslt:when>
      <xslt:when test="contains($list, ']') and starts-with($rest, substring('))', 1, $depth))">
        <xslt:value-of select="concat(substring-before($text, '{MV-IN-'), substring-before($list, ']'), ')')"/>
        <xslt:call-template name="ddl.pg-in-close"><xslt:with-param name="text" select="substring($rest, $depth + 1)"/></xslt:call-template>
      </xslt:when>
      <!-- Not a list of its own: the array is written back, which the check's test refuses. -->
      <xslt:otherwise><xslt:value-of select="concat(substring-before($text, '{MV-IN-'), 'ARRAY[', $list)"/></xslt:otherwise>
    </xslt:choose>
  </xslt:template>

  <!-- The function calls of a piece of a PostgreSQL check outside its literals: in mode "text" the
       piece with names in backticks and each function in MySQL's name, in mode "refused" each
       function MySQL has not alike as ", the function f". -->
  <xslt:template name="ddl.pg-check-calls">
    <xslt:param name="code"/>
    <xslt:param name="mode"/>
    <xslt:variable name="before" select="substring-before($code, '(')"/>
    <xslt:variable name="word">
      <xslt:if test="contains($code, '(')">
        <xslt:call-template name="ddl.trailing-name"><xslt:with-param name="text" select="$before"/></xslt:call-template>
      </xslt:if>
    </xslt:variable>
    <xslt:variable name="bare" select="translate($word, concat('&quot;', $ddl.upper), $ddl.lower)"/>
    <xslt:variable name="mapped">
      <xslt:choose>
        <xslt:when test="$bare = 'length' or $bare = 'char_length' or $bare = 'character_length'">CHAR_LENGTH</xslt:when>
        <xslt:when test="contains('|lower|upper|abs|coalesce|nullif|greatest|least|round|floor|ceil|ceiling|trim|ltrim|rtrim|replace|left|right|mod|sign|sqrt|power|concat|lpad|rpad|reverse|substr|substring|position|', concat('|', $bare, '|'))"><xslt:value-of select="translate($bare, $ddl.lower, $ddl.upper)"/></xslt:when>
      </xslt:choose>
    </xslt:variable>
    <xslt:choose>
      <xslt:when test="not(contains($code, '('))">
        <xslt:if test="$mode = 'text'"><xslt:value-of select="translate($code, '&quot;', '`')"/></xslt:if>
      </xslt:when>
      <xslt:otherwise>
        <xslt:choose>
          <xslt:when test="$mode = 'text'">
            <xslt:value-of select="translate(substring($before, 1, string-length($before) - string-length($word)), '&quot;', '`')"/>
            <xslt:value-of select="concat($mapped, '(')"/>
          </xslt:when>
          <xslt:when test="$word != '' and string($mapped) = ''"><xslt:value-of select="concat(', the function ', translate($word, '&quot;', ''))"/></xslt:when>
        </xslt:choose>
        <xslt:call-template name="ddl.pg-check-calls">
          <xslt:with-param name="code" select="substring-after($code, '(')"/>
          <xslt:with-param name="mode" select="$mode"/>
        </xslt:call-template>
      </xslt:otherwise>
    </xslt:choose>
  </xslt:template>

  <!-- The name at the end of a text (letters, digits, "_", "." and double quotes). -->
  <xslt:template name="ddl.trailing-name">
    <xslt:param name="text"/>
    <xslt:param name="length" select="0"/>
    <xslt:variable name="c" select="substring($text, string-length($text) - $length, 1)"/>
    <xslt:choose>
      <xslt:when test="$length &lt; string-length($text) and $c != '' and translate($c, concat($ddl.plain, '.&quot;$'), '') = ''">
        <xslt:call-template name="ddl.trailing-name">
          <xslt:with-param name="text" select="$text"/>
          <xslt:with-param name="length" select="$length + 1"/>
        </xslt:call-template>
      </xslt:when>
      <xslt:otherwise><xslt:value-of select="substring($text, string-length($text) - $length + 1)"/></xslt:otherwise>
    </xslt:choose>
  </xslt:template>

  <!-- A source expression of a check or an index for the target: PostgreSQL's casts of literals
       and its outer parentheses' doubling are the only differences these texts carry. -->
  <xslt:template name="ddl.expression">
    <xslt:param name="text"/>
    <xslt:choose>
      <xslt:when test="$ddl.sourceDialect = 'pg' and $ddl.target != 'pg'">
        <xslt:call-template name="ddl.drop-casts"><xslt:with-param name="text" select="$text"/></xslt:call-template>
      </xslt:when>
      <!-- MySQL's delimiters: the standard's for the other targets. -->
      <xslt:when test="$ddl.sourceDialect = 'mysql' and $ddl.target != 'mysql'"><xslt:call-template name="ddl.backticks"><xslt:with-param name="text" select="$text"/></xslt:call-template></xslt:when>
      <xslt:otherwise><xslt:value-of select="$text"/></xslt:otherwise>
    </xslt:choose>
  </xslt:template>

  <!-- "::type" casts removed (outside literals: a literal holding "::" is kept whole). -->
  <xslt:template name="ddl.drop-casts">
    <xslt:param name="text"/>
    <xslt:choose>
      <xslt:when test="contains($text, &quot;'&quot;) and (not(contains($text, '::')) or string-length(substring-before($text, &quot;'&quot;)) &lt; string-length(substring-before($text, '::')))">
        <!-- A literal comes first: copy it whole. -->
        <xslt:variable name="rest" select="substring-after($text, &quot;'&quot;)"/>
        <xslt:variable name="body"><xslt:call-template name="ddl.literal-raw"><xslt:with-param name="text" select="$rest"/></xslt:call-template></xslt:variable>
        <xslt:value-of select="concat(substring-before($text, &quot;'&quot;), &quot;'&quot;, $body)"/>
        <xslt:call-template name="ddl.drop-casts"><xslt:with-param name="text" select="substring($rest, string-length($body) + 1)"/></xslt:call-template>
      </xslt:when>
      <xslt:when test="contains($text, '::')">
        <xslt:value-of select="substring-before($text, '::')"/>
        <xslt:variable name="after" select="substring-after($text, '::')"/>
        <!-- The type name: words, blanks inside "character varying", and a size. -->
        <xslt:variable name="type-end">
          <xslt:call-template name="ddl.type-length"><xslt:with-param name="text" select="$after"/></xslt:call-template>
        </xslt:variable>
        <xslt:call-template name="ddl.drop-casts"><xslt:with-param name="text" select="substring($after, number($type-end) + 1)"/></xslt:call-template>
      </xslt:when>
      <xslt:otherwise><xslt:value-of select="$text"/></xslt:otherwise>
    </xslt:choose>
  </xslt:template>

  <!-- The raw text of a literal after its opening apostrophe, up to and with its closing one. -->
  <xslt:template name="ddl.literal-raw">
    <xslt:param name="text"/>
    <xslt:variable name="after" select="substring-after($text, &quot;'&quot;)"/>
    <xslt:choose>
      <xslt:when test="not(contains($text, &quot;'&quot;))"><xslt:value-of select="$text"/></xslt:when>
      <xslt:when test="starts-with($after, &quot;'&quot;)">
        <xslt:value-of select="concat(substring-before($text, &quot;'&quot;), &quot;''&quot;)"/>
        <xslt:call-template name="ddl.literal-raw"><xslt:with-param name="text" select="substring($after, 2)"/></xslt:call-template>
      </xslt:when>
      <xslt:otherwise><xslt:value-of select="concat(substring-before($text, &quot;'&quot;), &quot;'&quot;)"/></xslt:otherwise>
    </xslt:choose>
  </xslt:template>

  <!-- The length of a cast's type name at the start of a text. -->
  <xslt:template name="ddl.type-length">
    <xslt:param name="text"/>
    <xslt:param name="at" select="0"/>
    <xslt:variable name="c" select="substring($text, $at + 1, 1)"/>
    <xslt:choose>
      <xslt:when test="$c != '' and (translate($c, $ddl.plain, '') = '' or ($c = ' ' and translate(substring($text, $at + 2, 1), $ddl.lower, '') = '' and substring($text, $at + 2, 1) != ''))">
        <xslt:call-template name="ddl.type-length">
          <xslt:with-param name="text" select="$text"/>
          <xslt:with-param name="at" select="$at + 1"/>
        </xslt:call-template>
      </xslt:when>
      <xslt:otherwise><xslt:value-of select="$at"/></xslt:otherwise>
    </xslt:choose>
  </xslt:template>

  <!-- ======================================================================= indexes -->

  <xslt:template name="ddl.index">
    <xslt:param name="facts"/>
    <xslt:param name="index"/>
    <!-- SQLite lists the indexes of its keys under names it reserves: a key's own index is made by
         the key, the index of a UNIQUE the facts do not list as a key is written as "ux_..." -->
    <xslt:variable name="auto" select="starts-with($index/@name, 'sqlite_autoindex_')"/>
    <xslt:variable name="columns"><xslt:for-each select="$index/ON"><xslt:value-of select="concat('|', @name)"/></xslt:for-each></xslt:variable>
    <xslt:variable name="covered">
      <xslt:for-each select="($facts//PrimaryKey)[1] | $facts//UniqueConstraint">
        <xslt:variable name="keyColumns"><xslt:for-each select="REFERENCE"><xslt:value-of select="concat('|', @column)"/></xslt:for-each></xslt:variable>
        <xslt:if test="$keyColumns = $columns">1</xslt:if>
      </xslt:for-each>
    </xslt:variable>
    <xslt:variable name="ownIndex" select="not($auto) or string($covered) = ''"/>
    <xslt:variable name="indexName">
      <xslt:choose>
        <xslt:when test="$auto"><xslt:value-of select="concat('ux_', substring-after($index/@name, 'sqlite_autoindex_'))"/></xslt:when>
        <xslt:otherwise><xslt:value-of select="$index/@name"/></xslt:otherwise>
      </xslt:choose>
    </xslt:variable>
    <!-- The index method: kept by the same product; PostgreSQL takes a MySQL HASH index as a plain
         one; another product's own methods (GiST, GIN, BRIN, SP-GiST, FULLTEXT, SPATIAL) have no
         counterpart, so the index is left out with a report line. -->
    <xslt:variable name="method" select="string($index/@method)"/>
    <xslt:variable name="sameProduct" select="$ddl.sourceDialect = $ddl.target and $ddl.target != 'ansi'"/>
    <xslt:variable name="lostMethod" select="not($sameProduct) and contains('|gist|gin|brin|spgist|fulltext|spatial|', concat('|', $method, '|'))"/>
    <xslt:variable name="keys" select="$index/ON[not(@include = 'yes')]"/>
    <xslt:variable name="expressions" select="$index/ON[@expr = 'yes']"/>
    <xslt:variable name="lostExpression" select="$expressions and not($ddl.expressionIndexes)"/>
    <xslt:variable name="lostPredicate" select="string($index/@index_type) != '' and not($ddl.partialIndexes)"/>
    <xslt:variable name="longText">
      <xslt:call-template name="ddl.long-columns">
        <xslt:with-param name="facts" select="$facts"/>
        <xslt:with-param name="names" select="$keys[not(@expr = 'yes')][not(@prefix)]/@name"/>
      </xslt:call-template>
    </xslt:variable>
    <!-- PostgreSQL text of any length: MySQL's unbounded text outside a primary, unique and foreign
         key, within them as long as the key may be; an index of several columns takes part of each
         that is longer than its share. -->
    <xslt:variable name="longKeyNames">
      <xslt:if test="$ddl.sourceDialect = 'pg' and $ddl.target = 'mysql' and not($index/@unique = 'yes')">
        <xslt:for-each select="$facts/Columns/Column[@name = $keys[not(@expr = 'yes')]/@name]">
          <xslt:variable name="column" select="."/>
          <xslt:variable name="unbounded"><xslt:call-template name="ddl.pg-unbounded"><xslt:with-param name="column" select="."/></xslt:call-template></xslt:variable>
          <xslt:variable name="length"><xslt:call-template name="ddl.key-length"><xslt:with-param name="facts" select="$facts"/><xslt:with-param name="column" select="$column"/></xslt:call-template></xslt:variable>
          <xslt:if test="$unbounded = '1' and (string($length) = '' or (count($keys) &gt; 1 and floor(720 div count($keys)) &lt; number($length)))"><xslt:value-of select="concat('|', @name, '|')"/></xslt:if>
        </xslt:for-each>
      </xslt:if>
    </xslt:variable>
    <xslt:variable name="longKeys" select="$keys[contains($longKeyNames, concat('|', @name, '|'))]"/>
    <xslt:choose>
      <xslt:when test="not($index) or not($ownIndex)"/>
      <xslt:when test="$lostMethod">
        <xslt:call-template name="ddl.not-converted">
          <xslt:with-param name="facts" select="$facts"/>
          <xslt:with-param name="construct" select="'index'"/>
          <xslt:with-param name="text" select="concat('index ', $index/@name, ' uses the method ', $method, ', which the target lacks')"/>
        </xslt:call-template>
        <xslt:text>&#10;</xslt:text>
      </xslt:when>
      <xslt:when test="$longText != ''">
        <xslt:call-template name="ddl.not-converted">
          <xslt:with-param name="facts" select="$facts"/>
          <xslt:with-param name="construct" select="'index'"/>
          <xslt:with-param name="text" select="concat('index ', $index/@name, ' is on a long text column')"/>
        </xslt:call-template>
        <xslt:text>&#10;</xslt:text>
      </xslt:when>
      <xslt:when test="$lostExpression or ($lostPredicate and $index/@unique = 'yes')">
        <!-- Without the expression or the predicate the index would mean something else. -->
        <xslt:call-template name="ddl.not-converted">
          <xslt:with-param name="facts" select="$facts"/>
          <xslt:with-param name="construct" select="'index'"/>
          <xslt:with-param name="text" select="concat('index ', $index/@name, ' on expressions or with a predicate')"/>
        </xslt:call-template>
        <xslt:text>&#10;</xslt:text>
      </xslt:when>
      <xslt:otherwise>
        <xslt:text>CREATE </xslt:text>
        <xslt:if test="$index/@unique = 'yes'">UNIQUE </xslt:if>
        <xslt:if test="$ddl.target = 'mysql' and $sameProduct and ($method = 'fulltext' or $method = 'spatial')"><xslt:value-of select="translate(concat($method, ' '), $ddl.lower, $ddl.upper)"/></xslt:if>
        <xslt:text>INDEX </xslt:text>
        <xslt:call-template name="ddl.object-name">
          <xslt:with-param name="facts" select="$facts"/>
          <xslt:with-param name="kind" select="'Index'"/>
          <xslt:with-param name="name" select="string($indexName)"/>
        </xslt:call-template>
        <xslt:text> ON </xslt:text>
        <xslt:call-template name="ddl.table-name">
          <xslt:with-param name="schema" select="string($facts/@schema)"/>
          <xslt:with-param name="table" select="string($facts/@name)"/>
        </xslt:call-template>
        <xslt:if test="$ddl.target = 'pg' and $sameProduct and $method != '' and $method != 'btree'"><xslt:value-of select="concat(' USING ', $method)"/></xslt:if>
        <xslt:text> (</xslt:text>
        <xslt:for-each select="$keys">
          <xslt:if test="position() != 1">, </xslt:if>
          <xslt:variable name="columnName">
            <xslt:call-template name="ddl.column-name">
              <xslt:with-param name="facts" select="$facts"/>
              <xslt:with-param name="column" select="string(@name)"/>
            </xslt:call-template>
          </xslt:variable>
          <xslt:choose>
            <xslt:when test="@expr = 'yes'">
              <xslt:text>(</xslt:text>
              <xslt:call-template name="ddl.expression"><xslt:with-param name="text" select="string(@name)"/></xslt:call-template>
              <xslt:text>)</xslt:text>
            </xslt:when>
            <!-- A column prefix: MySQL's own form; PostgreSQL indexes the same leading part. -->
            <xslt:when test="string(@prefix) != '' and $ddl.target = 'mysql'"><xslt:value-of select="concat($columnName, '(', @prefix, ')')"/></xslt:when>
            <!-- A PostgreSQL text of any length is MySQL's unbounded text: a plain index takes its
                 first part, the parts together within MySQL's 3072 bytes. -->
            <xslt:when test="$ddl.sourceDialect = 'pg' and $ddl.target = 'mysql' and not($index/@unique = 'yes') and $longKeys[@name = current()/@name]"><xslt:value-of select="concat($columnName, '(', floor(720 div count($keys)), ')')"/></xslt:when>
            <xslt:when test="string(@prefix) != '' and $ddl.target = 'pg'"><xslt:value-of select="concat('(substring(', $columnName, ', 1, ', @prefix, '))')"/></xslt:when>
            <xslt:otherwise><xslt:value-of select="$columnName"/></xslt:otherwise>
          </xslt:choose>
          <xslt:if test="string(@collation) != '' and $ddl.target = 'pg' and $sameProduct"><xslt:value-of select="concat(' COLLATE ', @collation)"/></xslt:if>
          <xslt:if test="string(@opclass) != '' and $ddl.target = 'pg' and $sameProduct"><xslt:value-of select="concat(' ', @opclass)"/></xslt:if>
          <xslt:if test="@order = 'DESC'"> DESC</xslt:if>
          <xslt:if test="string(@nulls) != '' and $ddl.target = 'pg'"><xslt:value-of select="concat(' NULLS ', @nulls)"/></xslt:if>
        </xslt:for-each>
        <xslt:text>)</xslt:text>
        <xslt:if test="$ddl.target = 'mysql' and $sameProduct and $method = 'hash'"> USING HASH</xslt:if>
        <!-- A MEMORY table's indexes are HASH ones unless they say otherwise. -->
        <xslt:if test="$ddl.target = 'mysql' and $sameProduct and $method = 'btree'">
          <xslt:variable name="engine"><xslt:call-template name="ddl.mysql-engine-name"><xslt:with-param name="facts" select="$facts"/></xslt:call-template></xslt:variable>
          <xslt:if test="$engine = 'MEMORY'"> USING BTREE</xslt:if>
        </xslt:if>
        <xslt:if test="$index/ON[@include = 'yes'] and $ddl.target = 'pg'">
          <xslt:text> INCLUDE (</xslt:text>
          <xslt:for-each select="$index/ON[@include = 'yes']">
            <xslt:if test="position() != 1">, </xslt:if>
            <xslt:call-template name="ddl.column-name">
              <xslt:with-param name="facts" select="$facts"/>
              <xslt:with-param name="column" select="string(@name)"/>
            </xslt:call-template>
          </xslt:for-each>
          <xslt:text>)</xslt:text>
        </xslt:if>
        <xslt:if test="$index/@nulls_not_distinct = 'yes' and $ddl.target = 'pg' and $sameProduct"> NULLS NOT DISTINCT</xslt:if>
        <!-- What the target's index cannot hold is named. -->
        <xslt:variable name="lost">
          <xslt:if test="$index/@nulls_not_distinct = 'yes' and not($ddl.target = 'pg' and $sameProduct)">, NULLS NOT DISTINCT</xslt:if>
          <xslt:if test="$index/ON[@include = 'yes'] and $ddl.target != 'pg'">
            <xslt:text>, its INCLUDE columns</xslt:text>
            <xslt:for-each select="$index/ON[@include = 'yes']"><xslt:value-of select="concat(' ', @name)"/></xslt:for-each>
          </xslt:if>
          <xslt:for-each select="$keys[string(@opclass) != ''][not($ddl.target = 'pg' and $sameProduct)]"><xslt:value-of select="concat(', the operator class ', @opclass, ' of ', @name)"/></xslt:for-each>
          <xslt:for-each select="$keys[string(@collation) != ''][not($ddl.target = 'pg' and $sameProduct)]"><xslt:value-of select="concat(', the collation ', @collation, ' of ', @name)"/></xslt:for-each>
          <xslt:for-each select="$keys[string(@nulls) != ''][$ddl.target != 'pg']"><xslt:value-of select="concat(', NULLS ', @nulls, ' of ', @name)"/></xslt:for-each>
          <xslt:for-each select="$keys[string(@prefix) != ''][$ddl.target != 'pg' and $ddl.target != 'mysql']"><xslt:value-of select="concat(', the prefix length ', @prefix, ' of ', @name)"/></xslt:for-each>
        </xslt:variable>
        <xslt:if test="string($lost) != ''">
          <xslt:text> </xslt:text>
          <xslt:call-template name="ddl.not-converted">
            <xslt:with-param name="facts" select="$facts"/>
            <xslt:with-param name="construct" select="'index'"/>
            <xslt:with-param name="text" select="concat('index ', $index/@name, ' without', substring($lost, 2))"/>
          </xslt:call-template>
        </xslt:if>
        <xslt:if test="string($index/@index_type) != ''">
          <xslt:choose>
            <xslt:when test="$ddl.partialIndexes">
              <xslt:value-of select="concat(' WHERE ', $index/@index_type)"/>
            </xslt:when>
            <xslt:otherwise>
              <xslt:text> </xslt:text>
              <xslt:call-template name="ddl.not-converted">
                <xslt:with-param name="facts" select="$facts"/>
                <xslt:with-param name="construct" select="'partial index'"/>
                <xslt:with-param name="text" select="concat('WHERE ', $index/@index_type)"/>
              </xslt:call-template>
            </xslt:otherwise>
          </xslt:choose>
        </xslt:if>
        <xslt:call-template name="ddl.end"/>
      </xslt:otherwise>
    </xslt:choose>
  </xslt:template>
  <!-- The table's keys and checks as clauses of its CREATE TABLE, one a line, ",\n" between: each
       written as its ALTER TABLE ... ADD would be, without the head and the end. A key on a column
       left out is left out. -->
  <xslt:template name="ddl.inline-constraints">
    <xslt:param name="facts"/>
    <xslt:param name="kept"/>
    <xslt:variable name="head"><xslt:call-template name="ddl.alter-head"><xslt:with-param name="facts" select="$facts"/></xslt:call-template></xslt:variable>
    <xslt:variable name="end"><xslt:call-template name="ddl.end"/></xslt:variable>
    <xslt:variable name="all">
    <xslt:for-each select="($facts//PrimaryKey)[1] | $facts//UniqueConstraint | $facts//CheckConstraint | $facts//ForeignKey">
      <xslt:variable name="part" select="."/>
      <xslt:variable name="text">
        <xslt:if test="not($part/REFERENCE[not(contains($kept, concat('|', @column, '|')))])">
          <xslt:choose>
            <xslt:when test="self::PrimaryKey"><xslt:call-template name="ddl.primary-key"><xslt:with-param name="facts" select="$facts"/><xslt:with-param name="key" select="$part"/></xslt:call-template></xslt:when>
            <xslt:when test="self::UniqueConstraint"><xslt:call-template name="ddl.unique"><xslt:with-param name="facts" select="$facts"/><xslt:with-param name="key" select="$part"/></xslt:call-template></xslt:when>
            <xslt:when test="self::CheckConstraint"><xslt:call-template name="ddl.check"><xslt:with-param name="facts" select="$facts"/><xslt:with-param name="check" select="$part"/></xslt:call-template></xslt:when>
            <xslt:otherwise><xslt:call-template name="ddl.foreign-key"><xslt:with-param name="facts" select="$facts"/><xslt:with-param name="key" select="$part"/></xslt:call-template></xslt:otherwise>
          </xslt:choose>
        </xslt:if>
      </xslt:variable>
      <xslt:if test="starts-with($text, $head)">
        <xslt:variable name="clause" select="substring($text, string-length($head) + 1)"/>
        <xslt:value-of select="concat('  ', substring($clause, 1, string-length($clause) - string-length($end)), ',&#10;')"/>
      </xslt:if>
    </xslt:for-each>
    </xslt:variable>
    <xslt:if test="string($all) != ''">
      <xslt:value-of select="concat(substring($all, 1, string-length($all) - 2), '&#10;')"/>
    </xslt:if>
  </xslt:template>

  <!-- The standard's sequence options in a target's words: Oracle and Informix write NOCYCLE and
       NOCACHE, DB2 NO CACHE (a cache holds two values at least there), DB2 and Netezza count in
       BIGINT only when told, HANA's values stop at 2^62 - 1, Netezza keeps no cache. -->
  <xslt:template name="ddl.sequence-options">
    <xslt:param name="options"/>
    <xslt:variable name="bigint" select="substring(' AS BIGINT', 1, 10 * number($ddl.target = 'db2' or $ddl.target = 'netezza'))"/>
    <!-- MariaDB's NOCYCLE and NOCACHE in the standard's words for the other targets. -->
    <xslt:variable name="standard">
      <xslt:choose>
        <xslt:when test="$ddl.sourceDialect = 'mysql' and $ddl.target != 'mysql'">
          <xslt:variable name="cycle"><xslt:call-template name="ddl.replace"><xslt:with-param name="text" select="$options"/><xslt:with-param name="from" select="' NOCYCLE '"/><xslt:with-param name="to" select="' NO CYCLE '"/></xslt:call-template></xslt:variable>
          <xslt:call-template name="ddl.replace"><xslt:with-param name="text" select="string($cycle)"/><xslt:with-param name="from" select="' NOCACHE '"/><xslt:with-param name="to" select="' CACHE 1 '"/></xslt:call-template>
        </xslt:when>
        <xslt:otherwise><xslt:value-of select="$options"/></xslt:otherwise>
      </xslt:choose>
    </xslt:variable>
    <xslt:variable name="cache">
      <xslt:choose>
        <xslt:when test="$ddl.target = 'oracle' or $ddl.target = 'informix'"><xslt:call-template name="ddl.replace"><xslt:with-param name="text" select="string($standard)"/><xslt:with-param name="from" select="' CACHE 1 '"/><xslt:with-param name="to" select="' NOCACHE '"/></xslt:call-template></xslt:when>
        <xslt:when test="$ddl.target = 'db2'"><xslt:call-template name="ddl.replace"><xslt:with-param name="text" select="string($standard)"/><xslt:with-param name="from" select="' CACHE 1 '"/><xslt:with-param name="to" select="' NO CACHE '"/></xslt:call-template></xslt:when>
        <xslt:when test="$ddl.target = 'netezza' and contains(string($standard), ' CACHE ')">
          <xslt:value-of select="concat(substring-before(string($standard), ' CACHE '), ' ', substring-after(substring-after(string($standard), ' CACHE '), ' '))"/>
        </xslt:when>
        <xslt:when test="$ddl.target = 'hana'"><xslt:call-template name="ddl.replace"><xslt:with-param name="text" select="string($standard)"/><xslt:with-param name="from" select="' MAXVALUE 9223372036854775807 '"/><xslt:with-param name="to" select="' MAXVALUE 4611686018427387903 '"/></xslt:call-template></xslt:when>
        <xslt:otherwise><xslt:value-of select="string($standard)"/></xslt:otherwise>
      </xslt:choose>
    </xslt:variable>
    <xslt:variable name="cycle">
      <xslt:choose>
        <xslt:when test="$ddl.target = 'oracle' or $ddl.target = 'informix'"><xslt:call-template name="ddl.replace"><xslt:with-param name="text" select="string($cache)"/><xslt:with-param name="from" select="' NO CYCLE '"/><xslt:with-param name="to" select="' NOCYCLE '"/></xslt:call-template></xslt:when>
        <xslt:when test="$ddl.target = 'mysql'"><xslt:call-template name="ddl.mariadb-sequence-options"><xslt:with-param name="options" select="string($cache)"/></xslt:call-template></xslt:when>
        <xslt:otherwise><xslt:value-of select="$cache"/></xslt:otherwise>
      </xslt:choose>
    </xslt:variable>
    <xslt:value-of select="concat($bigint, substring($cycle, 1, string-length($cycle) - 1))"/>
  </xslt:template>

  <!-- MariaDB's sequence options: one type (BIGINT) without AS, NOCYCLE in one word, and values
       from -(2^63 - 1) to 2^63 - 2: BIGINT's own ends (a PostgreSQL sequence's defaults) move in
       by one. -->
  <xslt:template name="ddl.mariadb-sequence-options">
    <xslt:param name="options"/>
    <xslt:variable name="typeless">
      <xslt:choose>
        <xslt:when test="starts-with($options, ' AS ')"><xslt:value-of select="concat(' ', substring-after(substring($options, 5), ' '))"/></xslt:when>
        <xslt:otherwise><xslt:value-of select="$options"/></xslt:otherwise>
      </xslt:choose>
    </xslt:variable>
    <xslt:variable name="cycle"><xslt:call-template name="ddl.replace"><xslt:with-param name="text" select="string($typeless)"/><xslt:with-param name="from" select="' NO CYCLE '"/><xslt:with-param name="to" select="' NOCYCLE '"/></xslt:call-template></xslt:variable>
    <xslt:variable name="top"><xslt:call-template name="ddl.replace"><xslt:with-param name="text" select="string($cycle)"/><xslt:with-param name="from" select="' 9223372036854775807 '"/><xslt:with-param name="to" select="' 9223372036854775806 '"/></xslt:call-template></xslt:variable>
    <xslt:call-template name="ddl.replace"><xslt:with-param name="text" select="string($top)"/><xslt:with-param name="from" select="' -9223372036854775808 '"/><xslt:with-param name="to" select="' -9223372036854775807 '"/></xslt:call-template>
  </xslt:template>

  <!-- ======================================================================= drops and sequences -->

  <!-- DROP INDEX for the target: PostgreSQL and the standard name it within the table's schema,
       MySQL within its table (the drop runs before the index is made: IF EXISTS). -->
  <xslt:template name="ddl.drop-index">
    <xslt:param name="facts"/>
    <xslt:param name="schema"/>
    <xslt:param name="index"/>
    <xslt:choose>
      <xslt:when test="starts-with($index, 'sqlite_autoindex_')"/>
      <xslt:when test="($ddl.dropIndexOn or $ddl.target = 'sybase') and not($facts)">
        <xslt:call-template name="ddl.not-converted">
          <xslt:with-param name="facts" select="$facts"/>
          <xslt:with-param name="construct" select="'drop index'"/>
          <xslt:with-param name="text" select="concat('DROP INDEX ', $index, ': its table is unknown')"/>
        </xslt:call-template>
        <xslt:text>&#10;</xslt:text>
      </xslt:when>
      <xslt:when test="$ddl.target = 'sybase'">
        <xslt:text>DROP INDEX </xslt:text>
        <xslt:call-template name="ddl.table-name">
          <xslt:with-param name="schema" select="string($facts/@schema)"/>
          <xslt:with-param name="table" select="string($facts/@name)"/>
        </xslt:call-template>
        <xslt:text>.</xslt:text>
        <xslt:call-template name="ddl.object-name">
          <xslt:with-param name="facts" select="$facts"/>
          <xslt:with-param name="kind" select="'Index'"/>
          <xslt:with-param name="name" select="$index"/>
        </xslt:call-template>
        <xslt:call-template name="ddl.end"/>
      </xslt:when>
      <xslt:when test="$ddl.dropIndexOn">
        <xslt:text>DROP INDEX </xslt:text>
        <xslt:if test="$ddl.ifExists">IF EXISTS </xslt:if>
        <xslt:call-template name="ddl.object-name">
          <xslt:with-param name="facts" select="$facts"/>
          <xslt:with-param name="kind" select="'Index'"/>
          <xslt:with-param name="name" select="$index"/>
        </xslt:call-template>
        <xslt:text> ON </xslt:text>
        <xslt:call-template name="ddl.table-name">
          <xslt:with-param name="schema" select="string($facts/@schema)"/>
          <xslt:with-param name="table" select="string($facts/@name)"/>
        </xslt:call-template>
        <xslt:call-template name="ddl.end"/>
      </xslt:when>
      <xslt:when test="not($facts)">
        <!-- Without its table the index keeps its source name: translating it would claim the
             name for another object. -->
        <xslt:text>DROP INDEX </xslt:text>
        <xslt:if test="$ddl.ifExists">IF EXISTS </xslt:if>
        <xslt:if test="$schema != ''">
          <xslt:call-template name="ddl.part"><xslt:with-param name="name" select="$schema"/></xslt:call-template>
          <xslt:text>.</xslt:text>
        </xslt:if>
        <xslt:call-template name="ddl.part"><xslt:with-param name="name" select="$index"/></xslt:call-template>
        <xslt:call-template name="ddl.end"/>
      </xslt:when>
      <xslt:otherwise>
        <xslt:variable name="qualified" select="dbinfo:TranslateObjectName('Table', string($facts/@schema), string($facts/@name), '', '', '', '', 0, 1)/descendant-or-self::qualified_sql_identifier[1]"/>
        <xslt:text>DROP INDEX </xslt:text>
        <xslt:if test="$ddl.ifExists">IF EXISTS </xslt:if>
        <xslt:if test="count($qualified/sql_identifier) &gt; 1">
          <xslt:call-template name="ddl.part"><xslt:with-param name="name" select="string($qualified/sql_identifier[1])"/></xslt:call-template>
          <xslt:text>.</xslt:text>
        </xslt:if>
        <xslt:call-template name="ddl.object-name">
          <xslt:with-param name="facts" select="$facts"/>
          <xslt:with-param name="kind" select="'Index'"/>
          <xslt:with-param name="name" select="$index"/>
        </xslt:call-template>
        <xslt:call-template name="ddl.end"/>
      </xslt:otherwise>
    </xslt:choose>
  </xslt:template>

  <!-- CREATE SEQUENCE: the name translated, the options as the source gave them in the standard's
       words (INCREMENT BY, MINVALUE, MAXVALUE, START WITH, CACHE, [NO] CYCLE). A target without
       sequences gets the statement commented out and reported. -->
  <xslt:template name="ddl.sequence">
    <xslt:param name="t"/>
    <xslt:variable name="parts" select="(descendant-or-self::sql_statement//qualified_sql_identifier)[1]/sql_identifier"/>
    <!-- A name without a schema (MySQL's) may come as a plain token, the third. -->
    <xslt:variable name="bare" select="$t[3][not($parts)]"/>
    <xslt:variable name="name"><xslt:call-template name="ddl.unquote"><xslt:with-param name="text" select="normalize-space($parts[last()] | $bare)"/></xslt:call-template></xslt:variable>
    <xslt:variable name="schema"><xslt:if test="count($parts) &gt; 1"><xslt:call-template name="ddl.unquote"><xslt:with-param name="text" select="normalize-space($parts[1])"/></xslt:call-template></xslt:if></xslt:variable>
    <xslt:variable name="tokens">
      <xslt:for-each select="$t[generate-id(.) != generate-id($t[1]) and generate-id(.) != generate-id($t[2]) and generate-id(.) != generate-id($bare)][not(ancestor::qualified_sql_identifier)][not(self::T__SEMICOLON)]">
        <xslt:value-of select="concat(' ', normalize-space(.))"/>
      </xslt:for-each>
    </xslt:variable>
    <!-- A sign stays with its number. -->
    <xslt:variable name="options"><xslt:call-template name="ddl.replace"><xslt:with-param name="text" select="string($tokens)"/><xslt:with-param name="from" select="' - '"/><xslt:with-param name="to" select="' -'"/></xslt:call-template></xslt:variable>
    <xslt:choose>
      <xslt:when test="not($ddl.sequences)">
        <xslt:variable name="safe"><xslt:call-template name="ddl.comment-safe"><xslt:with-param name="text" select="concat('CREATE SEQUENCE ', $name, $options)"/></xslt:call-template></xslt:variable>
        <xslt:value-of select="concat('/* Migrava: not converted (sequence): ', $safe, ' */')"/>
        <xslt:value-of select="substring(dbinfo:CollectUserReport(string($schema), string($name), 'the target has no sequences', 'not converted (sequence)'), 1, 0)"/>
        <xslt:call-template name="ddl.manual-report"><xslt:with-param name="kind" select="'Sequence'"/><xslt:with-param name="schema" select="string($schema)"/><xslt:with-param name="name" select="string($name)"/><xslt:with-param name="construct" select="'sequence'"/></xslt:call-template>
        <xslt:text>&#10;</xslt:text>
      </xslt:when>
      <xslt:otherwise>
        <xslt:variable name="laidOut">
          <xslt:call-template name="ddl.layout">
            <xslt:with-param name="name" select="dbinfo:TranslateObjectName('Sequence', string($schema), string($name), '', '', '', '', 0, number($ddl.schemas))"/>
          </xslt:call-template>
        </xslt:variable>
        <!-- PostgreSQL to itself: the source's start, then its state (last value, whether given),
             read from the sequence itself. A sequence that ran out keeps the form below. -->
        <xslt:variable name="pgState">
          <xslt:if test="$ddl.sourceDialect = 'pg' and $ddl.target = 'pg' and not(following::sql_statement[1][contains(string(.), 'pg_catalog.setval(')]) and contains(string($options), ' START WITH ')">
            <xslt:variable name="q">'</xslt:variable>
            <xslt:variable name="relation"><xslt:call-template name="ddl.replace"><xslt:with-param name="text" select="concat('&quot;', translate(string($schema), '&quot;', ''), '&quot;.&quot;', translate(string($name), '&quot;', ''), '&quot;')"/><xslt:with-param name="from" select="$q"/><xslt:with-param name="to" select="concat($q, $q)"/></xslt:call-template></xslt:variable>
            <xslt:copy-of select="dbinfo:ExecuteQuery(concat(&quot;SELECT CAST(s.seqstart AS text) AS s, CAST((pg_catalog.xpath('/row/last_value/text()', x.doc))[1] AS text) AS l, CASE WHEN CAST((pg_catalog.xpath('/row/is_called/text()', x.doc))[1] AS text) = 'true' THEN '1' ELSE '0' END AS c FROM pg_catalog.pg_sequence s CROSS JOIN LATERAL (SELECT CASE WHEN pg_catalog.has_sequence_privilege(s.seqrelid, 'SELECT') THEN pg_catalog.query_to_xml('SELECT last_value, is_called FROM &quot;, $relation, &quot;', false, true, '') END AS doc) x WHERE s.seqrelid = pg_catalog.to_regclass('&quot;, $relation, &quot;')&quot;))/descendant-or-self::Row[1]"/>
          </xslt:if>
        </xslt:variable>
        <xslt:variable name="pgRow" xmlns:exsl="http://exslt.org/common" select="exsl:node-set($pgState)/Row[string(@s) != '' and string(@l) != '']"/>
        <xslt:variable name="startOptions">
          <xslt:choose>
            <xslt:when test="$pgRow"><xslt:value-of select="concat(substring-before(concat(string($options), ' '), ' START WITH '), ' START WITH ', $pgRow/@s, ' ', substring-after(substring-after(concat(string($options), ' '), ' START WITH '), ' '))"/></xslt:when>
            <xslt:otherwise><xslt:value-of select="concat(string($options), ' ')"/></xslt:otherwise>
          </xslt:choose>
        </xslt:variable>
        <xslt:value-of select="concat('CREATE SEQUENCE ', $laidOut)"/>
        <xslt:call-template name="ddl.sequence-options"><xslt:with-param name="options" select="string($startOptions)"/></xslt:call-template>
        <xslt:call-template name="ddl.end"/>
        <xslt:if test="$pgRow and ($pgRow/@c = '1' or string($pgRow/@l) != string($pgRow/@s))">
          <xslt:variable name="literal"><xslt:call-template name="ddl.replace"><xslt:with-param name="text" select="string($laidOut)"/><xslt:with-param name="from" select='"&apos;"'/><xslt:with-param name="to" select='"&apos;&apos;"'/></xslt:call-template></xslt:variable>
          <xslt:value-of select="concat('SELECT pg_catalog.setval(', &quot;'&quot;, $literal, &quot;', &quot;, $pgRow/@l, ', ', substring('falsetrue', 1 + 5 * number($pgRow/@c = '1'), 4 + number($pgRow/@c != '1')), ')')"/>
          <xslt:call-template name="ddl.end"/>
        </xslt:if>
        <!-- A sequence that ran out on the source comes with a setval of its start value (its last):
             the target's sequence has run out too. -->
        <xslt:if test="following::sql_statement[1][contains(string(.), 'pg_catalog.setval(')]">
          <xslt:variable name="start" select="substring-before(substring-after(concat(string($options), ' '), ' START WITH '), ' ')"/>
          <xslt:choose>
            <xslt:when test="$ddl.target = 'pg'">
              <xslt:variable name="literal"><xslt:call-template name="ddl.replace"><xslt:with-param name="text" select="string($laidOut)"/><xslt:with-param name="from" select='"&apos;"'/><xslt:with-param name="to" select='"&apos;&apos;"'/></xslt:call-template></xslt:variable>
              <xslt:value-of select="concat('SELECT pg_catalog.setval(', &quot;'&quot;, $literal, &quot;'&quot;, ', ', $start, ', true)')"/>
              <xslt:call-template name="ddl.end"/>
            </xslt:when>
            <xslt:when test="$ddl.target = 'mysql'">
              <xslt:value-of select="concat('SELECT SETVAL(', $laidOut, ', ', $start, ')')"/>
              <xslt:call-template name="ddl.end"/>
            </xslt:when>
            <xslt:otherwise>
              <xslt:value-of select="concat('/* Migrava: not converted (run-out sequence): ', $laidOut, ' gave its start value last on the source */')"/>
              <xslt:value-of select="substring(dbinfo:CollectUserReport(string($schema), string($name), 'the sequence ran out on the source', 'not converted (run-out sequence)'), 1, 0)"/>
              <xslt:call-template name="ddl.manual-report"><xslt:with-param name="kind" select="'Sequence'"/><xslt:with-param name="schema" select="string($schema)"/><xslt:with-param name="name" select="string($name)"/><xslt:with-param name="construct" select="'run-out sequence'"/></xslt:call-template>
              <xslt:text>&#10;</xslt:text>
            </xslt:otherwise>
          </xslt:choose>
        </xslt:if>
      </xslt:otherwise>
    </xslt:choose>
  </xslt:template>
</xslt:stylesheet>

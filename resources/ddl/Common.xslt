<?xml version="1.0"?>
<xslt:stylesheet id="Common.xslt" xmlns:xslt="http://www.w3.org/1999/XSL/Transform" version="1.0" xmlns:dbinfo="urn:DatabaseInfo">
  <!-- The dialect of the source: "pg", "mysql", "informix" or "sql" (standard SQL). -->
  <xslt:template name="dialect">
    <xslt:variable name="db" select="dbinfo:GetSourceDatabase()"/>
    <xslt:choose>
      <xslt:when test="$db = 'POSTGRESQL'">pg</xslt:when>
      <xslt:when test="$db = 'MySQL'">mysql</xslt:when>
      <xslt:when test="$db = 'INFORMIX'">informix</xslt:when>
      <xslt:otherwise>sql</xslt:otherwise>
    </xslt:choose>
  </xslt:template>

  <!-- The words the script parser takes as keywords: such names stay delimited. -->
  <xslt:variable name="script.keywords" select="'|ACTION|ADD|ALL|ALTER|AND|ANY|AS|ASC|AUTHORIZATION|BETWEEN|BOTH|BY|CASCADE|CASCADED|CASE|CAST|CHECK|COLUMN|COMMIT|CONSTRAINT|CREATE|CROSS|CURRENT|DATE|DEFAULT|DELETE|DESC|DISTINCT|DROP|ELSE|END|ESCAPE|EXCEPT|EXISTS|EXTRACT|FETCH|FOR|FOREIGN|FROM|FULL|GENERATED|GRANT|GROUP|HAVING|IDENTITY|IN|INDEX|INNER|INSERT|INTERSECT|INTERVAL|INTO|IS|JOIN|KEY|LEADING|LEFT|LIKE|LOCAL|NATURAL|NO|NOT|NULL|OFFSET|ON|ONLY|OPTION|OR|ORDER|OUTER|OVER|PARTITION|POSITION|PRIMARY|RANGE|RECURSIVE|REFERENCES|RELEASE|RESTRICT|REVOKE|RIGHT|ROLLBACK|ROW|ROWS|SAVEPOINT|SCHEMA|SELECT|SET|SOME|SUBSTRING|TABLE|THEN|TIME|TIMESTAMP|TO|TRAILING|TRIM|TRUNCATE|UNION|UNIQUE|UPDATE|USING|VALUES|VIEW|WHEN|WHERE|WITH|WORK|'"/>

  <!-- An identifier delimited for the dialect, its closing delimiter doubled inside. Informix
       reads a double-quoted text as a string: its plain names that are no keyword stay
       undelimited. -->
  <xslt:template name="quote">
    <xslt:param name="name"/>
    <xslt:param name="dialect"/>
    <xslt:choose>
      <xslt:when test="$dialect = 'informix' and $name != '' and translate($name, 'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_', '') = '' and translate(substring($name, 1, 1), '0123456789', '') != '' and not(contains($script.keywords, concat('|', translate($name, 'abcdefghijklmnopqrstuvwxyz', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ'), '|')))">
        <xslt:value-of select="$name"/>
      </xslt:when>
      <xslt:when test="$dialect = 'mysql'">
        <xslt:value-of select="concat('`', dbinfo:replace($name, '`', '``'), '`')"/>
      </xslt:when>
      <xslt:otherwise>
        <xslt:value-of select="concat('&quot;', dbinfo:replace($name, '&quot;', '&quot;&quot;'), '&quot;')"/>
      </xslt:otherwise>
    </xslt:choose>
  </xslt:template>

  <!-- A table's name, schema-qualified where the dialect has schemas (all but MySQL's). -->
  <xslt:template name="qualified-name">
    <xslt:param name="schema"/>
    <xslt:param name="name"/>
    <xslt:param name="dialect"/>
    <xslt:if test="$dialect != 'mysql' and string($schema) != ''">
      <xslt:call-template name="quote">
        <xslt:with-param name="name" select="$schema"/>
        <xslt:with-param name="dialect" select="$dialect"/>
      </xslt:call-template>
      <xslt:text>.</xslt:text>
    </xslt:if>
    <xslt:call-template name="quote">
      <xslt:with-param name="name" select="$name"/>
      <xslt:with-param name="dialect" select="$dialect"/>
    </xslt:call-template>
  </xslt:template>

  <!-- The table of a part: the Table around it, else the part's schema and object attributes, else
       the SCHEMA and OBJECT parameters. -->
  <xslt:template name="part-table">
    <xslt:param name="dialect"/>
    <xslt:variable name="table" select="ancestor::Table[1]"/>
    <xslt:choose>
      <xslt:when test="$table">
        <xslt:call-template name="qualified-name">
          <xslt:with-param name="schema" select="string($table/@schema)"/>
          <xslt:with-param name="name" select="string($table/@name)"/>
          <xslt:with-param name="dialect" select="$dialect"/>
        </xslt:call-template>
      </xslt:when>
      <xslt:when test="string(@object) != ''">
        <xslt:call-template name="qualified-name">
          <xslt:with-param name="schema" select="string(@schema)"/>
          <xslt:with-param name="name" select="string(@object)"/>
          <xslt:with-param name="dialect" select="$dialect"/>
        </xslt:call-template>
      </xslt:when>
      <xslt:otherwise>
        <xslt:call-template name="qualified-name">
          <xslt:with-param name="schema" select="string($SCHEMA)"/>
          <xslt:with-param name="name" select="string($OBJECT)"/>
          <xslt:with-param name="dialect" select="$dialect"/>
        </xslt:call-template>
      </xslt:otherwise>
    </xslt:choose>
  </xslt:template>

  <!-- "(a, b)": the delimited names of a node set. -->
  <xslt:template name="name-list">
    <xslt:param name="names"/>
    <xslt:param name="dialect"/>
    <xslt:text>(</xslt:text>
    <xslt:for-each select="$names">
      <xslt:if test="position() != 1">, </xslt:if>
      <xslt:call-template name="quote">
        <xslt:with-param name="name" select="string(.)"/>
        <xslt:with-param name="dialect" select="$dialect"/>
      </xslt:call-template>
    </xslt:for-each>
    <xslt:text>)</xslt:text>
  </xslt:template>

  <!-- A text as an SQL string literal: quotes doubled (MySQL: backslashes too). -->
  <xslt:template name="literal">
    <xslt:param name="text"/>
    <xslt:param name="dialect"/>
    <xslt:variable name="quoted" select="dbinfo:replace(string($text), &quot;'&quot;, &quot;''&quot;)"/>
    <xslt:choose>
      <xslt:when test="$dialect = 'mysql'"><xslt:value-of select="concat(&quot;'&quot;, dbinfo:replace($quoted, '\', '\\'), &quot;'&quot;)"/></xslt:when>
      <xslt:otherwise><xslt:value-of select="concat(&quot;'&quot;, $quoted, &quot;'&quot;)"/></xslt:otherwise>
    </xslt:choose>
  </xslt:template>
</xslt:stylesheet>

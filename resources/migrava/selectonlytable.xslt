<?xml version="1.0"?>
<xslt:stylesheet id="selectonlytable.xslt" version="1.0" xmlns:xslt="http://www.w3.org/1999/XSL/Transform" xmlns:dbinfo="urn:DatabaseInfo" extension-element-prefixes="dbinfo">
  <xslt:output method="xml" omit-xml-declaration="yes"/>
  <!-- Over the parse tree of one query: the one table it selects from, inside OUT. A table is a
       table_primary that names no join; those inside a where clause do not count. One table gives
       its name; two give the one whose name or correlation name is T of a select list made only
       of T.*; anything else gives nothing. -->
  <xslt:param name="always" select="true()"/>

  <xslt:variable name="refs" select="//table_primary[not(joined_table)][not(ancestor::where_clause)]"/>

  <!-- The tokens of a node without the blanks and comments between them. -->
  <xslt:template name="tokens">
    <xslt:param name="node"/>
    <xslt:for-each select="$node//*[@type = 'TOKEN'][not(self::T__SPACE)]">
      <xslt:value-of select="."/>
    </xslt:for-each>
  </xslt:template>

  <xslt:template match="/">
    <OUT>
      <xslt:choose>
        <xslt:when test="count($refs) = 1">
          <xslt:call-template name="tokens">
            <xslt:with-param name="node" select="$refs[1]/qualified_sql_identifier"/>
          </xslt:call-template>
        </xslt:when>
        <xslt:when test="count($refs) = 2">
          <xslt:variable name="select" select="(//from_clause[*])[1]/parent::select_expression"/>
          <xslt:variable name="items" select="$select/select_list//select_item[count(ancestor::select_expression[1] | $select) = 1]"/>
          <xslt:variable name="star" select="$items[1]/column_reference[T__STAR]"/>
          <xslt:if test="count($items) = 1 and $star">
            <xslt:variable name="t" select="dbinfo:MakeUpper(dbinfo:NormalizeIdentifier(string($star/sql_identifier[last()]/*[not(self::T__SPACE)])))"/>
            <xslt:variable name="hits" select="$refs[(correlation_name and dbinfo:MakeUpper(dbinfo:NormalizeIdentifier(string(correlation_name/sql_identifier[1]/*[not(self::T__SPACE)]))) = $t) or (not(correlation_name) and dbinfo:MakeUpper(dbinfo:NormalizeIdentifier(string(qualified_sql_identifier/sql_identifier[last()]/*[not(self::T__SPACE)]))) = $t)]"/>
            <xslt:call-template name="tokens">
              <xslt:with-param name="node" select="$hits[1]/qualified_sql_identifier"/>
            </xslt:call-template>
          </xslt:if>
        </xslt:when>
      </xslt:choose>
    </OUT>
  </xslt:template>
</xslt:stylesheet>

/* 2 statements, run in this order one at a time.
   The procedure of open debts by revenue account.
   "CREATE PROCEDURE name" alone stands for that procedure as the creation scripts define it. */

DROP PROCEDURE SP_DIVIDAATIVARECEITA;
CREATE PROCEDURE SP_DIVIDAATIVARECEITA;

-- created by the build; the database is created before this script runs
set bail on;
--
-- The account-set list database (data/main.mdb): one row per account set and
-- the management password that guards creating and deleting them.

-- ztdir is the folder under data/ (lower-case letters and digits, checked by
-- the program before it inserts); names and folders are both unique.
create table ztlb (
  ztm    varchar(100) not null,
  ztdir  varchar(100) not null,
  bz     varchar(200),
  jlrq   timestamp default current_timestamp,
  constraint pk_ztlb primary key (ztm),
  constraint uq_ztlb_ztdir unique (ztdir)
);

-- the list is read "order by jlrq asc"
create index ix_ztlb_jlrq on ztlb (jlrq);

-- Exactly one row: the management password as plain text. The password
-- prompt names the default, so keep the two in step.
create table ztglmm (
  mm  varchar(100) default '' not null
);

insert into ztglmm (mm) values ('8888');

commit;

-- created by the build; the database is created before this script runs
set bail on;
--
-- The empty account-set database (defzt/data.mdb). A new account set is a copy
-- of it; the program then only reads and writes rows.
--
-- This script is the first schema version, as books made before versions were
-- recorded have it; the tests upgrade a database made from it. Leave it as it
-- is: every later change to the tables is an upgrade step in
-- data/SchemaVersion.cpp, which the build also runs on the template.
--
-- The program turns database errors into messages by searching the error text,
-- so the names below matter:
--   "UNIQUE KEY"              sibling categories with the same name
--   "PRIMARY or UNIQUE KEY"   duplicate master record, duplicate note number
--   "FOREIGN KEY"             record filed under a missing category
--   "FOREIGN KEY" + "wldw"    note whose customer or carrier is not a partner
--   "FOREIGN KEY" + "ygzl"    note whose handler is not an employee
--   "CtrlMemberCanNotDelete"  deleting an employee who is an operator
-- A constraint name or an exception's own text carries these words. Unique
-- indexes are not used for such rules: their error text says "attempt to store
-- duplicate value" instead.
--
-- Keys made here (remembered master records) have the same shape as the keys
-- the program makes: local time as yyyymmddhhnnsszzz.

-- ---------------------------------------------------------------------------
-- Categories: spfl (products), wldwfl (partners), ygfl (employees).
-- flbh is null at the top level. tjfl is flbh with '' for the top level and is
-- kept by the trigger; it exists only so that one UNIQUE constraint covers the
-- top level too (a unique constraint over a null flbh would let duplicates
-- through). Deleting a category deletes its subtree through FK ... flbh.
-- ---------------------------------------------------------------------------

create table spfl (
  lbbh  varchar(17) not null,
  lbmc  varchar(10) not null,
  flbh  varchar(17),
  cc    integer default 1 not null,
  tjfl  varchar(17) default '' not null,
  constraint pk_spfl primary key (lbbh),
  constraint fk_spfl_flbh foreign key (flbh) references spfl (lbbh) on delete cascade,
  constraint uq_spfl_tjfl_lbmc unique (tjfl, lbmc)
);

create table wldwfl (
  lbbh  varchar(17) not null,
  lbmc  varchar(10) not null,
  flbh  varchar(17),
  cc    integer default 1 not null,
  tjfl  varchar(17) default '' not null,
  constraint pk_wldwfl primary key (lbbh),
  constraint fk_wldwfl_flbh foreign key (flbh) references wldwfl (lbbh) on delete cascade,
  constraint uq_wldwfl_tjfl_lbmc unique (tjfl, lbmc)
);

create table ygfl (
  lbbh  varchar(17) not null,
  lbmc  varchar(10) not null,
  flbh  varchar(17),
  cc    integer default 1 not null,
  tjfl  varchar(17) default '' not null,
  constraint pk_ygfl primary key (lbbh),
  constraint fk_ygfl_flbh foreign key (flbh) references ygfl (lbbh) on delete cascade,
  constraint uq_ygfl_tjfl_lbmc unique (tjfl, lbmc)
);

-- the trees are read "order by cc"
create index ix_spfl_cc on spfl (cc);
create index ix_wldwfl_cc on wldwfl (cc);
create index ix_ygfl_cc on ygfl (cc);

-- ---------------------------------------------------------------------------
-- Master data. lbbh null = no category; deleting a category deletes the
-- records filed under it (cascade).
-- Name columns are as wide as the note columns they are matched with, so a
-- name typed into a note can always be remembered as a master record.
-- ---------------------------------------------------------------------------

-- A product is one name in one model: (spmc, xhgg) is unique, xhgg is '' when
-- there is no model.
create table spzl (
  id    varchar(17) not null,
  spmc  varchar(100) not null,
  xhgg  varchar(100) default '' not null,
  dw    varchar(20),
  dj    numeric(18,4) default 0,
  bz    varchar(100),
  lbbh  varchar(17),
  jm    varchar(50),
  constraint pk_spzl primary key (id),
  constraint uq_spzl_spmc_xhgg unique (spmc, xhgg),
  constraint fk_spzl_lbbh_spfl foreign key (lbbh) references spfl (lbbh) on delete cascade,
  constraint ck_spzl_spmc check (trim(spmc) <> '')
);

-- Partner names are unique: notes refer to partners by name.
create table wldwzl (
  id    varchar(17) not null,
  dwmc  varchar(100) not null,
  khh   varchar(50),
  zh    varchar(50),
  sh    varchar(50),
  lxr   varchar(50),
  lxdh  varchar(50),
  cz    varchar(50),
  lxdz  varchar(100),
  dzyx  varchar(50),
  bz    varchar(100),
  lbbh  varchar(17),
  jm    varchar(50),
  constraint pk_wldwzl primary key (id),
  constraint uq_wldwzl_dwmc unique (dwmc),
  constraint fk_wldwzl_lbbh_wldwfl foreign key (lbbh) references wldwfl (lbbh) on delete cascade,
  constraint ck_wldwzl_dwmc check (trim(dwmc) <> '')
);

-- Employee names are not unique (two people may share a name), so only id is
-- a key; whatever looks an employee up by name copes with several rows.
create table ygzl (
  id    varchar(17) not null,
  ygxm  varchar(20) not null,
  xb    varchar(4),
  csrq  date,
  rqrq  date,
  sfzh  varchar(18),
  sjhm  varchar(20),
  dzyj  varchar(50),
  bz    varchar(100),
  lbbh  varchar(17),
  jm    varchar(50),
  kdl   integer default 0 not null,
  mm    varchar(32) default '' not null,
  qx    varchar(100) default '' not null,
  constraint pk_ygzl primary key (id),
  constraint fk_ygzl_lbbh_ygfl foreign key (lbbh) references ygfl (lbbh) on delete cascade,
  constraint ck_ygzl_ygxm check (trim(ygxm) <> '')
);

-- The lists sort by name, descending by default, with the id last so that equal names keep one
-- order; pages past the middle are read in the opposite order from the end, so each sort has
-- an index both ways.
create index ix_spzl_spmc on spzl (spmc, id);
create descending index ix_spzl_spmc_desc on spzl (spmc, id);
create index ix_wldwzl_dwmc on wldwzl (dwmc, id);
create descending index ix_wldwzl_dwmc_desc on wldwzl (dwmc, id);
create index ix_ygzl_ygxm on ygzl (ygxm, id);
create descending index ix_ygzl_ygxm_desc on ygzl (ygxm, id);

-- ---------------------------------------------------------------------------
-- Delivery notes
-- ---------------------------------------------------------------------------

-- khmc must name a partner (foreign key, renames follow the partner).
-- cydw may be null or '' (no carrier); otherwise it must name a partner, and
-- jsr must name an employee: both checked by the trigger shdzb_biu, because
-- '' is not a partner and employee names are not unique, so neither can be a
-- declared foreign key.
create table shdzb (
  lsh     varchar(17) not null,
  djbh    varchar(21) not null,
  ddh     varchar(50),
  khmc    varchar(100) not null,
  shr     varchar(50),
  shdh    varchar(50),
  shdz    varchar(100),
  jsr     varchar(20),
  cydw    varchar(100),
  cyr     varchar(50),
  cydh    varchar(50),
  ydhm    varchar(50),
  ysfy    numeric(18,4) default 0 not null,
  djje    numeric(18,4) default 0 not null,
  yisje   numeric(18,4) default 0 not null,
  yhje    numeric(18,4) default 0 not null,
  yinsje  numeric(18,4) default 0 not null,
  fphm    varchar(50),
  ywrq    date default current_date not null,
  lrsj    timestamp default current_timestamp,
  czy     varchar(20),
  bz      varchar(200),
  yx      integer default 1 not null,
  sh      varchar(20),
  shsj    timestamp,
  ysh     integer default 0 not null,
  constraint pk_shdzb primary key (lsh),
  constraint uq_shdzb_djbh unique (djbh),
  constraint fk_shdzb_khmc_wldw foreign key (khmc) references wldwzl (dwmc) on update cascade
);

-- Deleting a header deletes its lines.
create table shdcb (
  lsh   varchar(17) not null,
  xh    integer not null,
  spmc  varchar(100) not null,
  xhgg  varchar(100),
  dw    varchar(20),
  dj    numeric(18,4) default 0,
  sl    numeric(18,4) default 0,
  je    numeric(18,4) default 0,
  bz    varchar(100),
  constraint pk_shdcb primary key (lsh, xh),
  constraint fk_shdcb_lsh_shdzb foreign key (lsh) references shdzb (lsh) on delete cascade
);

-- Lists sort by lsh descending by default; the numbering looks for the greatest
-- djbh of a prefix; date filters, statistics and the date tree use ywrq
-- (max through the descending index, min through the ascending one); filters by
-- customer (foreign-key index), handler and carrier.
create descending index ix_shdzb_lsh_desc on shdzb (lsh);
create descending index ix_shdzb_djbh_desc on shdzb (djbh);
create index ix_shdzb_ywrq on shdzb (ywrq);
create descending index ix_shdzb_ywrq_desc on shdzb (ywrq);
-- The note list's year and month nodes compare extract(year / month from ywrq): these two
-- let the count use the indexes together instead of reading every note.
create index ix_shdzb_ywrq_year on shdzb computed by (extract(year from ywrq));
create index ix_shdzb_ywrq_month on shdzb computed by (extract(month from ywrq));
create index ix_shdzb_jsr on shdzb (jsr);
create index ix_shdzb_cydw on shdzb (cydw);
create descending index ix_shdcb_lsh_desc on shdcb (lsh);
create index ix_shdcb_spmc on shdcb (spmc, xhgg);

-- ---------------------------------------------------------------------------
-- Settings and numbering
-- ---------------------------------------------------------------------------

-- At most one row; none in a new account set, so the program's defaults apply
-- (two decimals, remember products and partners, not employees).
create table xtsz (
  djxsw     integer,
  slxsw     integer,
  jexsw     integer,
  gsm       varchar(100),
  gsdz      varchar(100),
  lxr       varchar(50),
  dh        varchar(50),
  cz        varchar(50),
  yb        varchar(20),
  wz        varchar(100),
  yj        varchar(100),
  zdjxsp    integer,
  zdjxyg    integer,
  zdjxwldw  integer
);

create table bhgz (
  stm  varchar(31) not null,
  qz   varchar(20),
  bhw  varchar(10),
  gzm  varchar(50),
  constraint pk_bhgz primary key (stm)
);

-- ---------------------------------------------------------------------------
-- Exceptions
-- ---------------------------------------------------------------------------

create exception CtrlMemberCanNotDelete
  'CtrlMemberCanNotDelete: employee @1 is an operator and cannot be deleted';
create exception fk_shdzb_cydw_wldw
  'violation of FOREIGN KEY constraint "FK_SHDZB_CYDW_WLDW" on table "SHDZB": @1';
create exception fk_shdzb_jsr_ygzl
  'violation of FOREIGN KEY constraint "FK_SHDZB_JSR_YGZL" on table "SHDZB": @1';

set term ^ ;

-- ---------------------------------------------------------------------------
-- Keys and category paths
-- ---------------------------------------------------------------------------

-- t as yyyymmddhhnnsszzz
create procedure sj_bh (t timestamp)
returns (bh varchar(17))
as
begin
  bh = lpad(extract(year from t), 4, '0')
    || lpad(extract(month from t), 2, '0')
    || lpad(extract(day from t), 2, '0')
    || lpad(extract(hour from t), 2, '0')
    || lpad(extract(minute from t), 2, '0')
    || lpad(cast(floor(extract(second from t)) as integer), 2, '0')
    || lpad(cast(floor(extract(millisecond from t)) as integer), 3, '0');
  suspend;
end^

-- A new id for a master table (spzl, wldwzl, ygzl): the current time, moved on
-- by a millisecond while it is taken (several records remembered by one note
-- are made within the same millisecond).
create procedure xin_id (tb varchar(10))
returns (id varchar(17))
as
declare variable t timestamp;
begin
  t = current_timestamp;
  while (1 = 1) do
  begin
    select bh from sj_bh(:t) into :id;
    if (tb = 'spzl' and not exists (select 1 from spzl where id = :id)) then leave;
    if (tb = 'wldwzl' and not exists (select 1 from wldwzl where id = :id)) then leave;
    if (tb = 'ygzl' and not exists (select 1 from ygzl where id = :id)) then leave;
    t = dateadd(1 millisecond to t);
  end
  suspend;
end^

-- The path of a category for the edit windows: gen, then the names from the top
-- level down to the category itself, joined by "\". A record without a
-- category gets gen alone.
create procedure lb_path (tb varchar(10), lbbh varchar(17), gen varchar(50))
returns (lbpath varchar(1000))
as
declare variable cur varchar(17);
declare variable nm varchar(10);
declare variable fl varchar(17);
declare variable n integer = 0;
begin
  lbpath = '';
  cur = lbbh;
  -- the bound only guards against a damaged parent chain
  while (cur is not null and n < 100) do
  begin
    nm = null;
    fl = null;
    if (tb = 'spfl') then
      select lbmc, flbh from spfl where lbbh = :cur into :nm, :fl;
    else if (tb = 'wldwfl') then
      select lbmc, flbh from wldwfl where lbbh = :cur into :nm, :fl;
    else if (tb = 'ygfl') then
      select lbmc, flbh from ygfl where lbbh = :cur into :nm, :fl;
    if (nm is null) then leave;
    lbpath = '\' || nm || lbpath;
    cur = fl;
    n = n + 1;
  end
  lbpath = coalesce(gen, '') || lbpath;
  suspend;
end^

-- ---------------------------------------------------------------------------
-- Detail of one record with its category path, for the edit windows
-- ---------------------------------------------------------------------------

create procedure fun_spxq (pid varchar(17), gen varchar(50))
returns (
  id type of column spzl.id, spmc type of column spzl.spmc,
  xhgg type of column spzl.xhgg, dw type of column spzl.dw,
  dj type of column spzl.dj, bz type of column spzl.bz,
  lbbh type of column spzl.lbbh, jm type of column spzl.jm,
  lbpath varchar(1000))
as
begin
  for select id, spmc, xhgg, dw, dj, bz, lbbh, jm from spzl where id = :pid
      into :id, :spmc, :xhgg, :dw, :dj, :bz, :lbbh, :jm do
  begin
    select lbpath from lb_path('spfl', :lbbh, :gen) into :lbpath;
    suspend;
  end
end^

create procedure fun_wldwxq (pid varchar(17), gen varchar(50))
returns (
  id type of column wldwzl.id, dwmc type of column wldwzl.dwmc,
  khh type of column wldwzl.khh, zh type of column wldwzl.zh,
  sh type of column wldwzl.sh, lxr type of column wldwzl.lxr,
  lxdh type of column wldwzl.lxdh, cz type of column wldwzl.cz,
  lxdz type of column wldwzl.lxdz, dzyx type of column wldwzl.dzyx,
  bz type of column wldwzl.bz, lbbh type of column wldwzl.lbbh,
  jm type of column wldwzl.jm,
  lbpath varchar(1000))
as
begin
  for select id, dwmc, khh, zh, sh, lxr, lxdh, cz, lxdz, dzyx, bz, lbbh, jm
      from wldwzl where id = :pid
      into :id, :dwmc, :khh, :zh, :sh, :lxr, :lxdh, :cz, :lxdz, :dzyx, :bz, :lbbh, :jm do
  begin
    select lbpath from lb_path('wldwfl', :lbbh, :gen) into :lbpath;
    suspend;
  end
end^

create procedure fun_ygxxxq (pid varchar(17), gen varchar(50))
returns (
  id type of column ygzl.id, ygxm type of column ygzl.ygxm,
  xb type of column ygzl.xb, csrq type of column ygzl.csrq,
  rqrq type of column ygzl.rqrq, sfzh type of column ygzl.sfzh,
  sjhm type of column ygzl.sjhm, dzyj type of column ygzl.dzyj,
  bz type of column ygzl.bz, lbbh type of column ygzl.lbbh,
  jm type of column ygzl.jm, kdl type of column ygzl.kdl,
  mm type of column ygzl.mm, qx type of column ygzl.qx,
  lbpath varchar(1000))
as
begin
  for select id, ygxm, xb, csrq, rqrq, sfzh, sjhm, dzyj, bz, lbbh, jm, kdl, mm, qx
      from ygzl where id = :pid
      into :id, :ygxm, :xb, :csrq, :rqrq, :sfzh, :sjhm, :dzyj, :bz, :lbbh, :jm, :kdl, :mm, :qx do
  begin
    select lbpath from lb_path('ygfl', :lbbh, :gen) into :lbpath;
    suspend;
  end
end^

-- ---------------------------------------------------------------------------
-- Category triggers: keep tjfl; a parent of '' means the top level
-- ---------------------------------------------------------------------------

create trigger spfl_biu for spfl active before insert or update position 0
as
begin
  if (new.flbh = '') then new.flbh = null;
  new.tjfl = coalesce(new.flbh, '');
end^

create trigger wldwfl_biu for wldwfl active before insert or update position 0
as
begin
  if (new.flbh = '') then new.flbh = null;
  new.tjfl = coalesce(new.flbh, '');
end^

create trigger ygfl_biu for ygfl active before insert or update position 0
as
begin
  if (new.flbh = '') then new.flbh = null;
  new.tjfl = coalesce(new.flbh, '');
end^

-- ---------------------------------------------------------------------------
-- Master-data triggers
-- ---------------------------------------------------------------------------

create trigger spzl_biu for spzl active before insert or update position 0
as
begin
  if (new.lbbh = '') then new.lbbh = null;
  new.xhgg = coalesce(new.xhgg, '');
end^

create trigger wldwzl_biu for wldwzl active before insert or update position 0
as
begin
  if (new.lbbh = '') then new.lbbh = null;
end^

-- Notes name their carrier by text: a renamed partner stays their carrier
-- (the customer column follows through its foreign key).
create trigger wldwzl_au for wldwzl active after update position 0
as
begin
  if (new.dwmc is distinct from old.dwmc) then
    update shdzb set cydw = new.dwmc where cydw = old.dwmc;
end^

create trigger wldwzl_bd for wldwzl active before delete position 0
as
begin
  if (exists (select 1 from shdzb where cydw = old.dwmc)) then
    exception fk_shdzb_cydw_wldw using ('partner ' || old.dwmc || ' is the carrier of delivery notes');
end^

create trigger ygzl_biu for ygzl active before insert or update position 0
as
begin
  if (new.lbbh = '') then new.lbbh = null;
end^

-- A renamed employee stays the handler of his notes, unless another employee
-- still carries the old name.
create trigger ygzl_au for ygzl active after update position 0
as
begin
  if (new.ygxm is distinct from old.ygxm
      and not exists (select 1 from ygzl where ygxm = old.ygxm)) then
    update shdzb set jsr = new.ygxm where jsr = old.ygxm;
end^

-- Operators cannot be deleted; nor can the last employee of a name that notes
-- still name as their handler.
create trigger ygzl_bd for ygzl active before delete position 0
as
begin
  if (old.kdl = 1) then
    exception CtrlMemberCanNotDelete using (old.ygxm);
  if (exists (select 1 from shdzb where jsr = old.ygxm)
      and not exists (select 1 from ygzl where ygxm = old.ygxm and id <> old.id)) then
    exception fk_shdzb_jsr_ygzl using ('employee ' || old.ygxm || ' is the handler of delivery notes');
end^

-- ---------------------------------------------------------------------------
-- Note triggers: remember new names, check carrier and handler
-- ---------------------------------------------------------------------------

-- A customer, carrier or handler the master data lacks is added when its
-- remember switch (xtsz) is on; new records get no category. With the switch
-- off the note is refused: the customer by fk_shdzb_khmc_wldw, carrier and
-- handler here. Only changed names are looked at, so editing other columns of
-- an old note never fails on them.
create trigger shdzb_biu for shdzb active before insert or update position 0
as
declare variable jwldw integer;
declare variable jyg integer;
declare variable id varchar(17);
begin
  select first 1 zdjxwldw, zdjxyg from xtsz into :jwldw, :jyg;
  jwldw = coalesce(jwldw, 1);
  jyg = coalesce(jyg, 0);

  if (inserting or new.khmc is distinct from old.khmc) then
    if (jwldw = 1 and trim(coalesce(new.khmc, '')) <> ''
        and not exists (select 1 from wldwzl where dwmc = new.khmc)) then
    begin
      select id from xin_id('wldwzl') into :id;
      insert into wldwzl (id, dwmc, lxr, lxdh, lxdz)
        values (:id, new.khmc, new.shr, new.shdh, new.shdz);
    end

  if (inserting or new.cydw is distinct from old.cydw) then
    if (coalesce(new.cydw, '') <> ''
        and not exists (select 1 from wldwzl where dwmc = new.cydw)) then
    begin
      if (jwldw = 1 and trim(new.cydw) <> '') then
      begin
        select id from xin_id('wldwzl') into :id;
        insert into wldwzl (id, dwmc, lxr, lxdh)
          values (:id, new.cydw, new.cyr, new.cydh);
      end
      else
        exception fk_shdzb_cydw_wldw using ('no partner (wldwzl) named ' || new.cydw);
    end

  if (inserting or new.jsr is distinct from old.jsr) then
    if (not exists (select 1 from ygzl where ygxm = new.jsr)) then
    begin
      if (jyg = 1 and trim(coalesce(new.jsr, '')) <> '') then
      begin
        select id from xin_id('ygzl') into :id;
        insert into ygzl (id, ygxm) values (:id, new.jsr);
      end
      else
        exception fk_shdzb_jsr_ygzl
          using ('no employee (ygzl) named ' || coalesce(nullif(trim(new.jsr), ''), '(none)'));
    end
end^

-- A product (name and model) the master data lacks is added when remembering
-- products is on, with the line's unit and price; without a category.
create trigger shdcb_biu for shdcb active before insert or update position 0
as
declare variable jsp integer;
declare variable id varchar(17);
begin
  if (inserting or new.spmc is distinct from old.spmc or new.xhgg is distinct from old.xhgg) then
  begin
    select first 1 zdjxsp from xtsz into :jsp;
    if (coalesce(jsp, 1) = 1 and trim(coalesce(new.spmc, '')) <> ''
        and not exists (select 1 from spzl
                        where spmc = new.spmc and xhgg = coalesce(new.xhgg, ''))) then
    begin
      select id from xin_id('spzl') into :id;
      insert into spzl (id, spmc, xhgg, dw, dj)
        values (:id, new.spmc, coalesce(new.xhgg, ''), new.dw, coalesce(new.dj, 0));
    end
  end
end^

set term ; ^

-- ---------------------------------------------------------------------------
-- Views
-- ---------------------------------------------------------------------------

-- One row per note. The categories are looked up per row rather than joined,
-- so the view stays a plain scan of shdzb: its indexes serve the sorts and
-- filters, and counting needs no lookups. Partner names are unique; an
-- employee name may belong to several employees, so the handler's category is
-- taken from one of them (an operator first, then the oldest record).
-- Settled (yjq) once the amount received reaches the amount receivable.
create view shdzbst (
  lsh, djbh, ddh, khmc, shr, shdh, shdz, jsr, cydw, cyr, cydh, ydhm,
  ysfy, djje, yisje, yhje, yinsje, fphm, ywrq, lrsj, czy, bz, yx, sh, shsj, ysh,
  wldwlbbh, yglbbh, ysye, yjq)
as
select
  z.lsh, z.djbh, z.ddh, z.khmc, z.shr, z.shdh, z.shdz, z.jsr, z.cydw, z.cyr, z.cydh, z.ydhm,
  z.ysfy, z.djje, z.yisje, z.yhje, z.yinsje, z.fphm, z.ywrq, z.lrsj, z.czy, z.bz,
  z.yx, z.sh, z.shsj, z.ysh,
  (select w.lbbh from wldwzl w where w.dwmc = z.khmc),
  (select first 1 y.lbbh from ygzl y where y.ygxm = z.jsr order by y.kdl desc, y.id),
  z.yinsje - z.yisje,
  case when z.yisje >= z.yinsje then 1 else 0 end
from shdzb z;

-- One row per note line with its note's header. The product's category comes
-- from the product of the same name and model, or failing that from one of
-- the same name.
create view shdmxst (
  lsh, djbh, ddh, khmc, jsr, ywrq, lrsj, czy, yx, sh, shsj, ysh, yjq,
  wldwlbbh, yglbbh,
  xh, spmc, xhgg, dw, dj, sl, je, bz, splbbh)
as
select
  c.lsh, z.djbh, z.ddh, z.khmc, z.jsr, z.ywrq, z.lrsj, z.czy, z.yx, z.sh, z.shsj, z.ysh,
  case when z.yisje >= z.yinsje then 1 else 0 end,
  (select w.lbbh from wldwzl w where w.dwmc = z.khmc),
  (select first 1 y.lbbh from ygzl y where y.ygxm = z.jsr order by y.kdl desc, y.id),
  c.xh, c.spmc, c.xhgg, c.dw, c.dj, c.sl, c.je, c.bz,
  (select first 1 p.lbbh from spzl p where p.spmc = c.spmc
     order by case when p.xhgg = coalesce(c.xhgg, '') then 0 else 1 end, p.id)
from shdcb c
join shdzb z on z.lsh = c.lsh;

-- ---------------------------------------------------------------------------
-- Default contents
-- ---------------------------------------------------------------------------

-- The delivery-note numbering rule, so that the rule dialog and the numbers
-- agree from the first note on: No. + yyyymmdd + three-digit sequence.
insert into bhgz (stm, qz, bhw, gzm) values ('shdzbst', 'No.', '4223', '送货单');

commit;

0CREATE TABLE public.account (
    id integer NOT NULL,
    accno text NOT NULL,
    heading integer,
    amount numeric(12,2) DEFAULT 0.0,
    CONSTRAINT account_check CHECK ((amount >= 0))
);
ALTER TABLE ONLY public.account ADD CONSTRAINT account_pkey PRIMARY KEY (id);
ALTER TABLE ONLY public.account ADD CONSTRAINT account_heading_fkey FOREIGN KEY (heading) REFERENCES public.account(id) ON DELETE CASCADE;
CREATE UNIQUE INDEX account_accno_idx ON public.account USING btree (accno);
COMMENT ON TABLE public.account IS 'the chart';
COMMENT ON COLUMN public.account.accno IS 'number';

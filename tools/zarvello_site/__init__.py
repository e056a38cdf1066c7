"""zarvello-site: an author's tools for a site bundle, one module a subcommand."""

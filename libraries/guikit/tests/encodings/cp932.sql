select '日本語テキスト';

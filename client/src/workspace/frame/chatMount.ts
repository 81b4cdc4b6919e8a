// The chat column's body comes from the assistant feature, which also installs its stream and sides.
import { ChatColumn, installChat } from '../../assistant';
import { registerColumnBody } from '../layout/bodies';

installChat();
registerColumnBody('chat', ChatColumn);
